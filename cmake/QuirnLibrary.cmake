# Layers are kept by the compiler. Each library publishes an include root of
# its own that holds only its folder (a symbolic link in the build tree), so a
# file sees the headers of its own folder and of the libraries it links, and
# nothing else: an include that points upward fails to compile. Every include
# of ours is written from the project root ("platform/drawing/Canvas.h"), never with "..".

# quirn_include_root(OUT_VAR ROOT_NAME FOLDER): a folder of the build tree in
# which FOLDER (relative to the project root) is reachable by its own name.
function(quirn_include_root out root_name folder)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# quirn_library(NAME [SUBFOLDERS dir...] [EXCLUDE file...] DEPENDS dep...):
# one static library from every .cpp of the current folder and the named
# subfolders, less the excluded files. A folder without sources yet becomes an
# interface library, so the dependency chain already holds.
function(quirn_library name)
  cmake_parse_arguments(ARG "" "" "SUBFOLDERS;EXCLUDE;DEPENDS" ${ARGN})
  set(source_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(header_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${ARG_SUBFOLDERS})
    list(APPEND source_globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND header_globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${source_globs})
  file(GLOB headers CONFIGURE_DEPENDS ${header_globs})
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  quirn_include_root(root ${name} ${folder})
  if(sources)
    quirn_header_check(header_check ${name} ${folder} "${headers}")
    add_library(${name} STATIC ${sources} ${headers} ${header_check})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# A source that includes every header of the library, compiled with the
# library's own include roots: an upward include in a header that none of the
# library's sources happens to include still fails the build.
function(quirn_header_check out name folder headers)
  set(text "// Generated: every header of ${folder}, compiled with its library's include roots.\n")
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    string(APPEND text "#include \"${relative}\"\n")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/header-checks/${name}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# quirn_test(NAME DEPENDS dep...): one GoogleTest program from every .cpp of the
# current folder, each test registered with CTest under the label "unit".
# Painting runs offscreen. Test helpers are included as "tests/FOLDER/NAME.h".
function(quirn_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  quirn_include_root(tests_root tests tests)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${tests_root})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} quirn_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    QUIRN_TESTDATA="${PROJECT_SOURCE_DIR}/tests/testdata"
    QUIRN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
