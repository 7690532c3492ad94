/*
 * Reads a book index as 8-bit text, decodes it line by line, and separates the single "Template="
 * line from the page lines. LoadIndexLines decodes the file, TakeTemplateLine re-encodes the lines
 * so LayOutIndex can judge their layout, and CutPageLineEndings turns each remaining line into a
 * bare page name. Every fault is thrown as std::runtime_error.
 */
#include "shell/BookIndex.h"

#include "book/IndexFormat.h"
#include "shell/BookNames.h"

#include <QByteArray>
#include <QFile>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::runtime_error IndexError(const QString& what)
{
    return std::runtime_error(("Book index: " + what).toStdString());
}

// The index is 8-bit text in the code page of names: its lines were decoded
// from it, so the bytes come back unchanged.
std::string ToBytes(const QString& text)
{
    return BookNameBytes(text).toStdString();
}

QString FromBytes(std::string_view bytes)
{
    return BookNameText(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

// Moves the text before the first delimiter into part and drops it and the delimiter from s: "a,b"
// gives part "a", s "b". Without a delimiter all of s moves and s empties.
void SplitFirst(QString& s, QChar delimiter, QString& part)
{
    if (s.isEmpty()) {
        part.clear();
        return;
    }
    const qsizetype p = s.indexOf(delimiter);
    if (p < 0) {
        part = s;
        s.clear();
        return;
    }
    part = s.left(p);
    s.remove(0, p + 1);
}

QStringList LoadIndexLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    const QByteArray text = file.readAll();

    QStringList lines;
    // Lines are split on the raw bytes before decoding, so line breaks are found in the file's own
    // encoding.
    for (const std::string& line : SplitIndexLines(std::string_view(text.constData(), text.size())))
        lines.append(FromBytes(line));
    return lines;
}

QString TakeTemplateLine(QStringList& lines)
{
    std::vector<std::string> bytes;
    bytes.reserve(lines.size());
    for (const QString& line : lines)
        bytes.push_back(ToBytes(line));
    const IndexLayout layout = LayOutIndex(bytes);
    // Lines past the counted layout are dropped first, so TemplateLine indexes into what remains.
    lines.resize(static_cast<qsizetype>(layout.LineCount));

    switch (layout.Fault) {
    case IndexFault::MoreThanOneTemplate:
        throw IndexError(QStringLiteral("more than one \"Template=\" line"));
    case IndexFault::NoTemplateLine:
        throw IndexError(QStringLiteral("no \"Template=\" line"));
    case IndexFault::TemplateNotLast:
        throw IndexError(QStringLiteral("the \"Template=\" line is not the last line"));
    case IndexFault::NoPageLine:
        throw IndexError(QStringLiteral("no page line"));
    case IndexFault::None:
        break;
    }
    // Removing the template line leaves only page lines in the list.
    return lines.takeAt(static_cast<qsizetype>(layout.TemplateLine));
}

void CutPageLineEndings(QStringList& pageLines)
{
    for (qsizetype i = 0; i < pageLines.size(); ++i) {
        QString& name = pageLines[i];
        const std::string line = ToBytes(name);
        const std::string_view cut = PageName(line);
        if (HoldsPathSeparator(cut))
            throw IndexError(QStringLiteral("page line %1 names \"%2\", which holds a path separator")
                                 .arg(i + 1)
                                 .arg(FromBytes(cut)));
        name = FromBytes(cut);
    }
}
