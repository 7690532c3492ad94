// A compressed book entry, expanded into a folder under the name it stores.

#include "fuzz/FuzzSupport.h"
#include "shell/FileTools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder folder;
    folder.Write(QStringLiteral("entry.ebp"), data, size);
    ExpandEntry(folder.Path(), QStringLiteral("entry"), [](const QString&) {});
    folder.Empty();
    return 0;
}
