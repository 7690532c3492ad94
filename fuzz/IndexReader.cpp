// The book index, read as the reader's start-up reads it: its lines, the
// template line, the page names and the page colour.

#include "fuzz/FuzzSupport.h"
#include "render/PageImages.h"
#include "shell/BookIndex.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder folder;
    folder.Write(QStringLiteral("index.seb"), data, size);
    try {
        QStringList lines = LoadIndexLines(folder.Path() + QStringLiteral("index.seb"));
        const QString templateLine = TakeTemplateLine(lines);
        CutPageLineEndings(lines);
        QString text = templateLine;
        QString head;
        SplitFirst(text, QLatin1Char(','), head);
        (void)PageColourFromTemplate(text);
    } catch (const std::exception&) {
        // A refused index is an answer.
    }
    return 0;
}
