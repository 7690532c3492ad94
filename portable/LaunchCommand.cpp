#include "portable/LaunchCommand.h"

#include "portable/HostSystem.h"

HostLibraries ProbeHost()
{
    HostLibraries host;
    host.GlibcMinor = HighestVersionTag(FindInFolders(HostLibraryFolders(), "libc.so.6"), "GLIBC_2.");
    host.CxxLevel = HighestVersionTag(FindInFolders(HostLibraryFolders(), "libstdc++.so.6"), "GLIBCXX_3.4.");
    host.HasLoader = !FindInFolders({"/lib64"}, "ld-linux-x86-64.so.2").empty();
    return host;
}

LaunchCommand MakeLaunchCommand(const std::string& runtime, const RuntimeManifest& manifest, const HostLibraries& host,
    int carriedCxxLevel, const std::vector<std::string>& passOn, const std::string& book)
{
    const int needed = MinorVersion(manifest.Glibc);
    const bool hostGlibc = host.HasLoader && needed >= 0 && host.GlibcMinor >= needed;
    LaunchCommand command;
    std::string libraries;
    if (hostGlibc) {
        command.Loader = HostLoader;
        libraries = runtime + "/lib";
        // The newer C++ library serves both the reader and the host's libraries.
        if (host.CxxLevel < carriedCxxLevel)
            libraries += ":" + runtime + "/lib-cxx";
    } else {
        // Everything but the X server's and drivers' counterparts comes from
        // the runtime; a newer C library serves the host's older libraries.
        command.Loader = runtime + "/glibc/ld-linux-x86-64.so.2";
        libraries = runtime + "/glibc:" + runtime + "/lib:" + runtime + "/lib-cxx:" + runtime + "/lib-old-host";
    }
    command.Arguments = {command.Loader, "--library-path", libraries, runtime + "/bin/quirn"};
    command.Arguments.insert(command.Arguments.end(), passOn.begin(), passOn.end());
    command.Arguments.push_back(book);
    return command;
}
