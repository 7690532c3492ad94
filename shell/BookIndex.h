#pragma once
// The book index "index.seb": one page line per spread in reading order, and
// one "Template=" line, last, whose text after the first comma carries the
// page colour.

#include <QChar>
#include <QString>
#include <QStringList>

// When `s` is empty, `part` becomes empty. Otherwise `part` receives the text
// before the first `delimiter` (all of `s` when there is none) and `s` loses
// that text and the delimiter.
void SplitFirst(QString& s, QChar delimiter, QString& part);

// Reads `path` as 8-bit text, one item per line; a line ends at CR, LF or
// CR LF, and a final line break adds no empty line. Throws std::runtime_error
// with the file-open error when the file cannot be read.
QStringList LoadIndexLines(const QString& path);

// Takes the line beginning with "Template=" out of `lines` and answers it.
// Empty lines at the very end are dropped first. Throws std::runtime_error
// unless there is exactly one template line, it is the last line, at least one
// page line precedes it.
QString TakeTemplateLine(QStringList& lines);

// A page line is the spread's name followed by 4 further characters: keeps the
// names. Throws std::runtime_error for a name holding a path separator.
void CutPageLineEndings(QStringList& pageLines);
