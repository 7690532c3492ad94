/*
 * Turns the checked files into a payload and writes the book. PackBook collects and checks the
 * inputs, applies the optional page-script transform, reads the reader program and builds the
 * whole payload in memory before it opens the output, so input errors are thrown before anything
 * is written.
 */
#include "book/BookPacker.h"

#include "book/BookContents.h"
#include "book/GzipMember.h"
#include "book/OutputFile.h"
#include "book/PayloadFormat.h"

std::string PayloadOf(const std::vector<StoredFile>& files)
{
    std::string payload;
    for (const StoredFile& file : files) {
        const std::string content = file.Content ? *file.Content : ReadWholeFile(file.Source);
        // Entries with a StoredName become gzip members; the others are stored raw.
        const std::string data = file.StoredName.empty() ? content : GzipMember(content, file.StoredName);
        payload += EntryHeaderBytes(file.EntryName, data.size());
        payload += data;
        // Checked after every entry, so the 32-bit cast of the size for the trailer cannot lose
        // bits.
        if (payload.size() > 0xffffffffu)
            throw EBadPackInput("the book is larger than 4 GiB, which the payload format cannot hold");
    }
    payload += PayloadTrailerBytes(static_cast<std::uint32_t>(payload.size()));
    return payload;
}

void PackBook(const PackInput& input)
{
    std::vector<StoredFile> files = CollectBook(input.BookDir, input.Music);
    if (input.PageScript) {
        for (StoredFile& file : files)
            if (file.PageScript)
                file.Content = input.PageScript(file.Source, ReadWholeFile(file.Source));
    }
    const std::string program = ReadWholeFile(input.Reader);
    const std::string payload = PayloadOf(files);

    OutputFile out(input.Out);
    out.Write(program);
    out.Write(payload);
    out.Commit();
}
