#pragma once
// Extraction of the book payload appended to the program file (its layout:
// book/PayloadFormat.h).

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class TScreenCanvas;

enum class TExtractResult {
    Extracted,  // the walk ran (it may have stopped early with a message)
    FormatError,  // no payload trailer: "Quirn format error!" was shown, the program must end
};

// Receives one progress text or one message for the user.
using TPayloadTextSink = std::function<void(const QString&)>;

// "Loading......" + offset * 100 div size as "%3d" + "%", computed in 64 bits.
QString ProgressText(std::uint64_t offset, std::uint64_t size);

// Writes every entry of the payload `data` (`size` bytes) into `workingFolder`
// (ending in a separator) and hands one progress text per entry to `progress`.
// A malformed entry ends the walk with one message; entries whose names are not
// plain file names are skipped and named in one message at the end. Nothing is
// read outside `data`. A failure to create or write a file throws
// std::runtime_error.
void WalkPayload(const char* data, std::size_t size, const QString& workingFolder, const TPayloadTextSink& progress,
    const TPayloadTextSink& message);

// Reads the payload behind `programPath` and walks it. Messages go to `message`.
TExtractResult ExtractPayloadFile(const QString& programPath, const QString& workingFolder,
    const TPayloadTextSink& progress, const TPayloadTextSink& message);

// Reads the payload behind `programPath` and writes every entry into
// `workingFolder` (ending in a separator), drawing the progress text on
// `screen` at (screen width div 2, screen height div 2). Message boxes are
// shown here; a failure to write an entry throws std::runtime_error (the
// start-up rule applies).
TExtractResult ExtractPayload(TScreenCanvas& screen, const QString& programPath, const QString& workingFolder);
