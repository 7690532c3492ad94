#include "plan/PlanUtils.h"

#include <array>
#include <string_view>

namespace {

constexpr bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Value of a hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

constexpr std::int64_t Int32Min = -2147483648LL;
constexpr std::int64_t Int32Max = 2147483647LL;
constexpr std::int64_t UInt32Max = 4294967295LL;

struct NamedColor {
    std::u16string_view Name;  // spelled as written
    std::u16string_view Upper;  // compared against
    TColor Value;
};

// In this order: reading takes the first equal name, writing the first equal value.
constexpr std::array<NamedColor, 16> ColorNames{{
    {u"Black", u"BLACK", 0x000000},
    {u"Maroon", u"MAROON", 0x000080},
    {u"Green", u"GREEN", 0x008000},
    {u"Olive", u"OLIVE", 0x008080},
    {u"Navy", u"NAVY", 0x800000},
    {u"Purple", u"PURPLE", 0x800080},
    {u"Teal", u"TEAL", 0x808000},
    {u"Gray", u"GRAY", 0x808080},
    {u"Silver", u"SILVER", 0xC0C0C0},
    {u"Red", u"RED", 0x0000FF},
    {u"Lime", u"LIME", 0x00FF00},
    {u"Yellow", u"YELLOW", 0x00FFFF},
    {u"Blue", u"BLUE", 0xFF0000},
    {u"Fuchsia", u"FUCHSIA", 0xFF00FF},
    {u"Aqua", u"AQUA", 0xFFFF00},
    {u"White", u"WHITE", 0xFFFFFF},
}};

constexpr TColor FallbackColor = 0xFFFFFF;

// Only a to z are upper-cased: other letters never match a colour name.
bool EqualsUpperAscii(QStringView text, std::u16string_view upper)
{
    if (static_cast<std::size_t>(text.size()) != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        if (c != upper[static_cast<std::size_t>(i)])
            return false;
    }
    return true;
}

std::optional<std::int32_t> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return std::nullopt;  // no digits: "", "-", "$", "0x"

    // Accumulate the magnitude; anything above 2^32 - 1 is out of range whatever
    // the sign, so stopping there keeps the 64-bit sum from overflowing.
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (hex) {
            digit = HexDigitValue(c);
        } else {
            digit = IsDecimalDigit(c) ? c - u'0' : -1;
        }
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > UInt32Max)
            return std::nullopt;
    }

    if (negative) {
        // A sign applies to the magnitude written, for hexadecimal too: "-$1" is -1,
        // "-$80000000" is -2147483648, and "-$80000001" or "-$FFFFFFFF" are out of range
        // rather than negations of a two's-complement pattern.
        if (-magnitude < Int32Min)
            return std::nullopt;
        return static_cast<std::int32_t>(-magnitude);
    }
    if (hex) {
        // Hexadecimal up to $FFFFFFFF is a 32-bit pattern: $FF00000F is a system colour.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    }
    if (magnitude > Int32Max)
        return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> ReadInteger(QStringView text)
{
    const auto value = ParseInteger(text);
    if (!value && !text.isEmpty())
        ReportValueProblem(text, QStringLiteral("\"%1\" is not a number; the value is ignored").arg(text));
    return value;
}

QString IntegerToText(std::int32_t value)
{
    return QString::number(value);
}

bool ReadFlag(QStringView text)
{
    if (text != u"0" && text != u"1")
        ReportValueProblem(text, QStringLiteral("\"%1\" is not a flag (0 or 1); it is read as 1").arg(text));
    return text != u"0";
}

QString FlagToText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

TColor TextToColor(QStringView text)
{
    for (const NamedColor& entry : ColorNames) {
        if (EqualsUpperAscii(text, entry.Upper))
            return entry.Value;
    }
    const auto value = ParseInteger(text);
    if (!value && !text.isEmpty())
        ReportValueProblem(text, QStringLiteral("\"%1\" is not a colour name or number; white is used").arg(text));
    return value.value_or(FallbackColor);
}

QString ColorToText(TColor color)
{
    for (const NamedColor& entry : ColorNames) {
        if (entry.Value == color)
            return QString::fromUtf16(entry.Name.data(), static_cast<qsizetype>(entry.Name.size()));
    }
    return IntegerToText(color);
}

QString CharString(QChar c, int n)
{
    return n > 0 ? QString(n, c) : QString();
}

QString ReplaceAll(const QString& s, const QString& find, const QString& replacement)
{
    // QString::replace scans left to right and resumes behind each replacement,
    // so occurrences never overlap and inserted text is never rescanned. An empty
    // Find would insert everywhere; callers never pass one, so it changes nothing.
    if (s.isEmpty() || find.isEmpty())
        return s;
    QString result = s;
    result.replace(find, replacement, Qt::CaseSensitive);
    return result;
}

QString TrimLeadingSpaces(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size() && s[start] == u' ')
        ++start;
    return s.mid(start);
}

QString TrimTrailingSpaces(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

QString TrimSpaces(const QString& s)
{
    return TrimLeadingSpaces(TrimTrailingSpaces(s));
}

QStringView TrimControlsAndSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString FontStyleToText(TFontStyles style)
{
    QString text;
    if (style.testFlag(TFontStyle::Italic))
        text += u'I';
    if (style.testFlag(TFontStyle::Bold))
        text += u'B';
    if (style.testFlag(TFontStyle::Underline))
        text += u'U';
    if (style.testFlag(TFontStyle::StrikeOut))
        text += u'S';
    return text;
}

QString FontStyleToText(const TFont& font)
{
    return FontStyleToText(font.Style());
}

TFontStyles TextToFontStyle(QStringView text)
{
    TFontStyles style;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'I':
            style |= TFontStyle::Italic;
            break;
        case u'B':
            style |= TFontStyle::Bold;
            break;
        case u'U':
            style |= TFontStyle::Underline;
            break;
        case u'S':
            style |= TFontStyle::StrikeOut;
            break;
        default:
            break;
        }
    }
    return style;
}
