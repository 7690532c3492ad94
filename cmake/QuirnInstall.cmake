# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it: the programs, a man page each, the front of portable books, the
# icon, and the desktop entry and file type that let a file manager open a
# book NAME.quirn with the reader.

include(GNUInstallDirs)

set(QUIRN_PROGRAMS quirn quirn-pack quirn-lint quirn-sheet plan-render plan-fmt plan-edit)
install(TARGETS ${QUIRN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program ${QUIRN_PROGRAMS})
  install(FILES docs/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The front of portable books (launcher and runtime), where an installed
# quirn-pack looks for it.
if(TARGET portable_front)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/portable/quirn-portable DESTINATION lib/quirn)
endif()
install(FILES resources/quirn.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/quirn.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/quirn-book.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

set(CPACK_PACKAGE_NAME quirn)
set(CPACK_PACKAGE_VENDOR "Quirn")
set(CPACK_PACKAGE_CONTACT "Quirn developers <quirn@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader and authoring tools for self-contained page-turning books")
set(CPACK_PACKAGE_DESCRIPTION
    "A Quirn book is one program: the reader with its pages appended. It opens\n"
    "floating on the desktop and turns its pages with a curl. This package holds\n"
    "the reader and the tools to make books: quirn-pack, quirn-lint, quirn-sheet,\n"
    "plan-render, plan-fmt and plan-edit.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The shared libraries the programs link are found by dpkg-shlibdeps; the
# fonts the pages are drawn with, the opener of mail and web links, and
# SDL2_mixer (loaded only once audio is wanted, so no program links it) are not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")
include(CPack)
