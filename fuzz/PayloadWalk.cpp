// The payload behind a book program, walked entry by entry into a folder.

#include "fuzz/FuzzSupport.h"
#include "shell/BookPayload.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder folder;
    try {
        WalkPayload(
            reinterpret_cast<const char*>(data), size, folder.Path(), [](const QString&) {}, [](const QString&) {});
    } catch (const std::exception&) {
        // A refusal to write is an answer; only crashes and hangs are findings.
    }
    folder.Empty();
    return 0;
}
