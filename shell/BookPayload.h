#pragma once
// The book payload appended to the program file, and its extraction.
//
// Program file: the reader, then the payload (entries one after another), then
// an 8-byte trailer: the magic number and the payload size S, both unsigned
// 32-bit little-endian. Entry: 10 reserved bytes, the name length N (<= 29),
// 29 bytes holding the name, the size-text length M (<= 19), 19 bytes holding
// the decimal data length D, then the D data bytes.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class TScreenCanvas;

inline constexpr std::uint32_t PayloadMagic = 0x13572468;
inline constexpr int PayloadTrailerSize = 8;
inline constexpr int EntryHeaderSize = 60;
inline constexpr int EntryNameLengthOffset = 10;
inline constexpr int EntryNameOffset = 11;
inline constexpr int MaxEntryNameLength = 29;
inline constexpr int EntrySizeTextLengthOffset = 40;
inline constexpr int EntrySizeTextOffset = 41;
inline constexpr int MaxSizeTextLength = 19;

enum class TExtractResult {
    Extracted,    // the walk ran (it may have stopped early with a message)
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
