// The front of a portable book: finds the runtime that travels in the book,
// unpacks it once per user (or checks the unpacked one), and runs the reader
// from it on this very file. Linked statically, so it runs on any x86-64
// Linux whatever its libraries; it says why when the book cannot start.

#include "portable/HostSystem.h"
#include "portable/LaunchCommand.h"
#include "portable/RuntimeFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int ExitCannotStart = 1;

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// The desktop's own message program, where there is one; no shell is involved.
void ShowMessage(const std::string& text)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return;
    const std::string title = "The book cannot open";
    const std::vector<std::vector<std::string>> programs{
        {"zenity", "--error", "--title", title, "--text", text},
        {"kdialog", "--title", title, "--error", text},
        {"xmessage", "-center", title + ": " + text},
    };
    for (const auto& program : programs) {
        std::vector<char*> argv;
        for (const std::string& argument : program)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            continue;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        // 127: the program could not be run, try the next one.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 127)
            return;
    }
}

int Fail(const std::string& text)
{
    std::fprintf(stderr, "quirn: %s\n", text.c_str());
    ShowMessage(text);
    return ExitCannotStart;
}

std::string OwnPath()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    return std::string(path, static_cast<std::size_t>(n));
}

std::string TempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] == '/' ? tmp : "/tmp";
}

pid_t Child = 0;

void PassSignal(int signal)
{
    if (Child > 0)
        ::kill(Child, signal);
}

// Runs the reader from a private folder and removes the folder when it ends.
int RunAndRemove(const LaunchCommand& command, const std::vector<char*>& argv, const std::string& folder)
{
    if (::posix_spawn(&Child, command.Loader.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        RemoveTree(folder);
        return Fail("cannot start the reader: " + std::string(std::strerror(errno)));
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, PassSignal);
    int status = 0;
    while (::waitpid(Child, &status, 0) < 0 && errno == EINTR) { }
    RemoveTree(folder);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv)
{
    utsname system{};
    if (::uname(&system) == 0 && std::strcmp(system.machine, "x86_64") != 0)
        return Fail(std::string("this book is made for x86-64 Linux; this computer is ") + system.machine);
    if (!HasDisplay())
        return Fail("no X display to open the book on (DISPLAY is not set); start it from a desktop");
    const std::string book = OwnPath();
    const int fd = book.empty() ? -1 : ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail("cannot read the book file itself: " + std::string(std::strerror(errno)));
    try {
        const RuntimeLocation location = LocateRuntime(fd);
        const PreparedRuntime runtime = PrepareRuntime(
            fd, location, CacheHome(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")), TempDir(), ::geteuid());
        ::close(fd);
        const int carriedCxx = HighestVersionTag(runtime.Folder + "/lib-cxx/libstdc++.so.6", "GLIBCXX_3.4.");
        const LaunchCommand command = MakeLaunchCommand(runtime.Folder, location.Manifest, ProbeHost(), carriedCxx,
            std::vector<std::string>(argv + 1, argv + argc), book);
        std::vector<char*> args;
        for (const std::string& argument : command.Arguments)
            args.push_back(const_cast<char*>(argument.c_str()));
        args.push_back(nullptr);
        // Tells the reader where its plug-ins and fonts are.
        ::setenv("QUIRN_RUNTIME", runtime.Folder.c_str(), 1);
        if (runtime.Temporary)
            return RunAndRemove(command, args, runtime.Folder);
        ::execv(command.Loader.c_str(), args.data());
        return Fail("cannot start the reader " + command.Loader + ": " + std::strerror(errno));
    } catch (const ERuntime& e) {
        return Fail(e.what());
    }
}
