#pragma once
// The book payload appended to the program file, and its extraction.

#include <QString>

class TScreenCanvas;

enum class TExtractResult {
    Extracted,    // the walk ran (it may have stopped early with a message)
    FormatError,  // no payload trailer: "Quirn format error!" was shown, the program must end
};

// Reads the payload behind `programPath` and writes every entry into
// `workingFolder` (ending in a separator), drawing the progress text on
// `screen`. Message boxes are shown here; a failure to write an entry throws
// std::runtime_error (the start-up rule applies).
TExtractResult ExtractPayload(TScreenCanvas& screen, const QString& programPath,
                              const QString& workingFolder);
