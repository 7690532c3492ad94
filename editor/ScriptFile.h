#pragma once

// A plan script file as the editor reads and writes it: 8-bit text lines,
// written back in the form the file had.

#include <QString>
#include <QStringList>

#include <variant>

// How a script file was written, which a save keeps.
struct ScriptForm {
    bool CrLf = false;  // its lines ended in CR LF
    // It was typed in UTF-8: the lines hold its captions and link names in
    // the code pages a book stores, and a save turns them back.
    bool Utf8 = false;
};

struct ScriptFile {
    QStringList Lines;
    ScriptForm Form;
};

// The file's lines as a book would hold them, or the message saying why it
// cannot be read (missing, unreadable, larger than a plan script may be, a
// letter typed in UTF-8 that its code page lacks: "FILE:LINE: message").
[[nodiscard]] std::variant<ScriptFile, QString> ReadScriptFile(const QString& fileName);

// Writes `lines` to a temporary file beside `fileName` and renames it over the
// file, so a failed save leaves the old file whole. A file whose owner may not
// write it is left alone. Answers the message of a failure, or an empty string.
[[nodiscard]] QString SaveScriptFile(const QString& fileName, const QStringList& lines, const ScriptForm& form);

// An object's property lines (a byte a character) as an author whose script
// is UTF-8 reads and types them: letters, each caption and link name decoded
// from its code page. `typeName` is the object's type word.
[[nodiscard]] QStringList LinesAsTyped(const QString& typeName, const QStringList& lines);
// The inverse, or the message ("LINE: ...", counted from 1) of a letter its
// code page lacks.
[[nodiscard]] std::variant<QStringList, QString> LinesAsStored(const QString& typeName, const QStringList& typed);
