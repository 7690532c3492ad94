#include "plan/Utf8Scripts.h"

#include "plan/PlanUtils.h"
#include "plan/objects/PropertyList.h"
#include "platform/drawing/CodePages.h"
#include "platform/drawing/GraphicsObjects.h"

#include <QUtf8StringView>

#include <algorithm>

namespace {

const QString KeyCaption = QStringLiteral("Caption");
const QString KeyName = QStringLiteral("Name");
const QString KeyFontCharset = QStringLiteral("FontCharset");
// The character set whose code page is Windows-1252, that of names in a book.
constexpr int NamesCharset = 0;
constexpr QByteArrayView Utf8Bom = "\xEF\xBB\xBF";

enum class TextKind { Caption, LinkName };

// A line of the script that holds text shown or compared, and the character
// set whose code page it is stored in.
struct TextLine {
    int Index;
    TextKind Kind;
    int Charset;
};

// A line as the reader takes it: trimmed, its comment cut. What follows the
// ";" is never read, so it stays as it was typed.
QStringView ReadPart(QStringView line)
{
    const QStringView trimmed = TrimControlsAndSpaces(line);
    const qsizetype comment = trimmed.indexOf(u';');
    return comment < 0 ? trimmed : trimmed.left(comment);
}

// An object block as the reader builds it: every line that is no "Object"
// line goes to the object created last, wherever its "End" stands. Command
// lines land here too; none has a key that is looked up below.
struct Block {
    bool IsText = false;
    PropertyList Properties;
    std::vector<int> Lines;  // the script line of each property line
};

std::vector<TextLine> TextLinesOf(const QStringList& lines)
{
    std::vector<Block> blocks;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringView line = ReadPart(lines[i]);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("Object "), Qt::CaseInsensitive)) {
            blocks.push_back({line.mid(7).compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0, {}, {}});
        } else if (!blocks.empty()) {
            blocks.back().Properties.Append(line.toString());
            blocks.back().Lines.push_back(i);
        }
    }

    std::vector<TextLine> found;
    for (Block& block : blocks) {
        if (!block.IsText)
            continue;
        PropertyList& p = block.Properties;
        p.Normalize();  // as the object does before it reads its keys
        // A text takes the plan's font, whose character set no script line sets.
        int charset = TFont().Charset();
        if (const auto read = ReadInteger(p.Value(KeyFontCharset)))
            charset = *read & 0xFF;
        if (const int caption = p.IndexOfKey(KeyCaption); caption >= 0)
            found.push_back({block.Lines[static_cast<std::size_t>(caption)], TextKind::Caption, charset});
        // Only an internal link's name is compared with the book's page names.
        if (const int name = p.IndexOfKey(KeyName); name >= 0 && p.Value(KeyName).startsWith(QLatin1String("Link")))
            found.push_back({block.Lines[static_cast<std::size_t>(name)], TextKind::LinkName, NamesCharset});
    }
    return found;
}

// A line's text and its comment, apart.
struct LineParts {
    QString Text;
    QString Comment;  // from the ";" on
};

LineParts SplitComment(const QString& line)
{
    const qsizetype comment = line.indexOf(u';');
    return comment < 0 ? LineParts{line, {}} : LineParts{line.left(comment), line.mid(comment)};
}

// A line's text in a code page: every letter the code page cannot store
// becomes "?", and the first of them is named.
struct StoredText {
    QString Bytes;  // a byte a character
    QString Lacking;
    bool EndsText = false;  // its bytes hold the ";" that ends a line's text
};

StoredText InCodePage(const QString& letters, int charset)
{
    StoredText stored;
    for (qsizetype i = 0; i < letters.size();) {
        const qsizetype length = letters[i].isHighSurrogate() && i + 1 < letters.size() ? 2 : 1;
        const QString letter = letters.mid(i, length);
        i += length;
        // A byte of a double-byte letter may be that of ";".
        const auto bytes = EncodeCharsetText(letter, charset);
        if (bytes && !bytes->contains(';')) {
            stored.Bytes += QString::fromLatin1(*bytes);
            continue;
        }
        if (stored.Lacking.isEmpty()) {
            stored.Lacking = letter;
            stored.EndsText = bytes.has_value();
        }
        stored.Bytes += u'?';
    }
    return stored;
}

QString FaultMessage(const TextLine& line, const StoredText& stored)
{
    const QString what
        = line.Kind == TextKind::Caption ? QStringLiteral("the caption") : QStringLiteral("the link's name");
    const QString codePage = line.Kind == TextKind::Caption
        ? QStringLiteral("the code page of its font's character set (%1)").arg(line.Charset)
        : QStringLiteral("Windows-1252, the code page of names in a book,");
    if (stored.EndsText)
        return QStringLiteral("%1 holds \"%2\", which %3 writes with the byte of \";\", where a line's text ends")
            .arg(what, stored.Lacking, codePage);
    return QStringLiteral("%1 holds \"%2\", which %3 does not have (a script saved in UTF-8 is packed with %1 "
                          "in that code page)")
        .arg(what, stored.Lacking, codePage);
}

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ConvertedScript ScriptFromUtf8(const QByteArray& bytes)
{
    if (IsAscii(bytes) || !QUtf8StringView(bytes).isValidUtf8())
        return {bytes, false, {}};
    // A byte order mark is no letter: left in place, it would spoil the first line.
    const QByteArray text = bytes.startsWith(Utf8Bom) ? bytes.mid(Utf8Bom.size()) : bytes;
    const QStringList read = TCorvanPlan::SplitScriptText(text);
    QStringList lines = read;
    ConvertedScript converted{{}, true, {}};
    for (const TextLine& line : TextLinesOf(lines)) {
        QString& stored = lines[line.Index];
        const LineParts parts = SplitComment(stored);
        if (IsAscii(parts.Text.toLatin1()))
            continue;
        const StoredText text = InCodePage(QString::fromUtf8(parts.Text.toLatin1()), line.Charset);
        stored = text.Bytes + parts.Comment;
        if (!text.Lacking.isEmpty())
            converted.Faults.push_back({line.Index + 1, FaultMessage(line, text)});
    }
    // The lines again, each with the line break it had; what follows a NUL
    // is not read and stays as it is.
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        converted.Bytes += lines[i].toLatin1();
        at += read[i].size();
        const bool crLf = text.mid(at, 2) == "\r\n";
        const qsizetype lineBreak = crLf ? 2 : at < text.size() && (text[at] == '\r' || text[at] == '\n') ? 1 : 0;
        converted.Bytes += text.mid(at, lineBreak);
        at += lineBreak;
    }
    converted.Bytes += text.mid(at);
    return converted;
}

AuthoredScript ReadAuthoredScript(const QString& fileName)
{
    AuthoredScript authored{TCorvanPlan::ReadScriptBytes(fileName), false, {}};
    if (!authored.Script.Failure.isEmpty())
        return authored;
    ConvertedScript converted = ScriptFromUtf8(authored.Script.Bytes);
    authored.Script.Bytes = std::move(converted.Bytes);
    authored.FromUtf8 = converted.FromUtf8;
    authored.Faults = std::move(converted.Faults);
    return authored;
}

QStringList ScriptLinesToUtf8(const QStringList& lines)
{
    QStringList utf8 = lines;
    for (const TextLine& line : TextLinesOf(lines)) {
        QString& stored = utf8[line.Index];
        const LineParts parts = SplitComment(stored);
        stored = QString::fromLatin1(DecodeCharsetText(parts.Text.toLatin1(), line.Charset).toUtf8()) + parts.Comment;
    }
    return utf8;
}
