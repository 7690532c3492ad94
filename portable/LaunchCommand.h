#pragma once
// How the unpacked reader is started: through a program loader given the
// runtime's library folders, so nothing the reader later starts (a browser
// for a link) inherits them. On a host whose C library is older than the
// runtime's, the runtime's own loader and C library are used.

#include "portable/RuntimeManifest.h"

#include <string>
#include <vector>

struct LaunchCommand {
    std::string Loader;
    std::vector<std::string> Arguments;  // Arguments[0] is the loader's name
};

struct HostLibraries {
    int GlibcMinor = -1;  // the host C library's highest GLIBC_2.N; -1 when not found
    int CxxLevel = -1;  // the host C++ library's highest GLIBCXX_3.4.N; -1 when not found
    bool HasLoader = false;
};

HostLibraries ProbeHost();

// `runtime` is the unpacked folder; `passOn` the book program's own
// arguments, given to the reader before the book file `book`.
LaunchCommand MakeLaunchCommand(const std::string& runtime, const RuntimeManifest& manifest, const HostLibraries& host,
    int carriedCxxLevel, const std::vector<std::string>& passOn, const std::string& book);
