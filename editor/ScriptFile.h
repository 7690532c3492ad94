#pragma once

// A plan script file as the editor reads and writes it: 8-bit text lines,
// written back with the line ending the file had.

#include <QString>
#include <QStringList>

#include <variant>

struct ScriptFile {
    QStringList Lines;
    // The file's lines ended in CR LF; a saved file keeps that.
    bool CrLf = false;
};

// The file's lines, or the message saying why it cannot be read (missing,
// unreadable, larger than a plan script may be).
[[nodiscard]] std::variant<ScriptFile, QString> ReadScriptFile(const QString& fileName);

// Writes `lines` to a temporary file beside `fileName` and renames it over the
// file, so a failed save leaves the old file whole. A file whose owner may not
// write it is left alone. Answers the message of a failure, or an empty string.
[[nodiscard]] QString SaveScriptFile(const QString& fileName, const QStringList& lines, bool crLf);
