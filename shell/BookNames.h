#pragma once
// Names stored in a book: entry names, gzip FNAME fields and the index lines
// are 8-bit text in Windows-1252, all three read the same way, and they come
// from outside.

#include <QByteArray>
#include <QString>

// `bytes` read as Windows-1252.
[[nodiscard]] QString BookNameText(const QByteArray& bytes);
// `text` as the book stores it, in Windows-1252; a letter the code page lacks
// becomes "?".
[[nodiscard]] QByteArray BookNameBytes(const QString& text);

// True when `name` may be written into the working folder: not empty, not
// "." or "..", and holding no "/", "\" or NUL byte. Names stored in a book
// pass this first.
[[nodiscard]] bool IsPlainFileName(const QByteArray& name);

// `name` for a message: printable ASCII as is, every other byte as \xNN.
[[nodiscard]] QString PrintableName(const QByteArray& name);
