/*
 * Opens the log on the first note and keeps it until exit; each line is flushed at once so nothing
 * waits in a buffer.
 */
#include "shell/FrameLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* LogFile()
{
    // Read once: setting the variable later has no effect, and an unset or empty value or a failed
    // open leaves logging off.
    static const std::unique_ptr<std::FILE, FileCloser> file = [] {
        const char* path = std::getenv("QUIRN_FRAME_LOG");
        return std::unique_ptr<std::FILE, FileCloser>(path && *path ? std::fopen(path, "a") : nullptr);
    }();
    return file.get();
}

}  // namespace

void NoteFrameEvent(const char* event)
{
    std::FILE* file = LogFile();
    if (!file)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(file, "%s %lld\n", event,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(file);
}
