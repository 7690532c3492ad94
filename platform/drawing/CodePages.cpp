#include "platform/drawing/CodePages.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>
#include <map>

namespace {

constexpr int SymbolCharset = 2;
constexpr const char* Windows1252 = "windows-1252";

struct CharsetCodePage {
    int Charset;
    const char* CodePage;  // as the converter library names it
};

constexpr CharsetCodePage CodePages[] = {
    {0, Windows1252},
    {1, Windows1252},
    {77, "macintosh"},
    {128, "windows-932"},
    {129, "windows-949"},
    {130, "windows-1361"},
    {134, "windows-936"},
    {136, "windows-950"},
    {161, "windows-1253"},
    {162, "windows-1254"},
    {163, "windows-1258"},
    {177, "windows-1255"},
    {178, "windows-1256"},
    {186, "windows-1257"},
    {204, "windows-1251"},
    {222, "windows-874"},
    {238, "windows-1250"},
    {255, "IBM437"},
};

const char* CodePageOf(int charset)
{
    const auto* found = std::find_if(std::begin(CodePages), std::end(CodePages),
        [charset](const CharsetCodePage& c) { return c.Charset == charset; });
    return found == std::end(CodePages) ? Windows1252 : found->CodePage;
}

// Opening a converter costs far more than decoding a caption, so each thread
// keeps the ones it has opened, one per code page of the table. Stateless: a
// caption ending inside a double-byte letter must not leak into the next one.
QStringDecoder& DecoderFor(const char* codePage)
{
    thread_local std::map<const char*, QStringDecoder> decoders;
    auto found = decoders.find(codePage);
    if (found != decoders.end())
        return found->second;
    QStringDecoder decoder(codePage, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(Windows1252, QStringConverter::Flag::Stateless);
    // A Qt without ICU knows no Windows code page: Latin-1 still shows the letters.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    return decoders.emplace(codePage, std::move(decoder)).first->second;
}

// As DecoderFor, for the other direction.
QStringEncoder& EncoderFor(const char* codePage)
{
    thread_local std::map<const char*, QStringEncoder> encoders;
    auto found = encoders.find(codePage);
    if (found != encoders.end())
        return found->second;
    QStringEncoder encoder(codePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(Windows1252, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    return encoders.emplace(codePage, std::move(encoder)).first->second;
}

}  // namespace

QString DecodeCharsetText(QByteArrayView bytes, int charset)
{
    if (charset == SymbolCharset)
        return QString::fromLatin1(bytes);
    return DecoderFor(CodePageOf(charset)).decode(bytes);
}

std::optional<QByteArray> EncodeCharsetText(const QString& text, int charset)
{
    QByteArray bytes;
    if (charset == SymbolCharset) {
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
            return std::nullopt;
        bytes = text.toLatin1();
    } else {
        bytes = EncoderFor(CodePageOf(charset)).encode(text);
    }
    // A converter puts a substitute or a best fit where its code page has no
    // letter; decoding back shows that, whatever the converter reports.
    if (DecodeCharsetText(bytes, charset) != text)
        return std::nullopt;
    return bytes;
}
