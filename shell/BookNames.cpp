/*
 * Converts names between the book's Windows-1252 bytes and QString, checks whether a stored name
 * may become a file in the working folder, and renders raw name bytes for messages. Each function
 * forwards to the book helpers through a string view over the Qt buffer.
 */
#include "shell/BookNames.h"

#include "book/CodePage1252.h"
#include "book/EntryName.h"

#include <QList>

#include <string>

QString BookNameText(const QByteArray& bytes)
{
    return QString::fromStdString(
        Cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

QByteArray BookNameBytes(const QString& text)
{
    // The whole text is converted at once first; only when that fails is each code point converted
    // alone, so one unmappable letter costs one "?" and the rest survive, e.g. "abc✓" becomes
    // "abc?".
    if (const auto whole = Utf8ToCp1252(text.toStdString()))
        return QByteArray::fromStdString(*whole);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t letter : text.toUcs4()) {
        const auto byte = Utf8ToCp1252(QString::fromUcs4(&letter, 1).toStdString());
        bytes += byte ? QByteArray::fromStdString(*byte) : QByteArray("?");
    }
    return bytes;
}

bool IsPlainFileName(const QByteArray& name)
{
    return IsPlainFileName(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

QString PrintableName(const QByteArray& name)
{
    QString text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Only bytes 0x20 to 0x7e pass as they are; 0x0a becomes \x0a and 0xe9 becomes \xe9, so
        // every byte, NUL included, stays visible in a message.
        if (byte >= 0x20 && byte < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}
