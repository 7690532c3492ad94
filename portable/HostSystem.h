#pragma once
// What the host offers the runtime: its C library and C++ library, judged by
// the highest symbol version they define.

#include <string>
#include <vector>

// The highest N for which the file defines the version tag PREFIX + N (for
// example "GLIBC_2." gives 36 for glibc 2.36); -1 when the file cannot be read
// or defines none.
int HighestVersionTag(const std::string& file, const std::string& prefix);

// The minor number of a version "2.36" (36); -1 when it is not of that form.
int MinorVersion(const std::string& version);

// The first of `folders` holding `name`, as a path; empty when none does.
std::string FindInFolders(const std::vector<std::string>& folders, const std::string& name);

// The folders the host keeps its libraries in, on x86-64 Debian and others.
const std::vector<std::string>& HostLibraryFolders();

// The host's program loader for x86-64.
inline constexpr const char* HostLoader = "/lib64/ld-linux-x86-64.so.2";
