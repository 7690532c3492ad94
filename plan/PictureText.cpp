/*
 * Converts pictures to and from their text forms. PictureToText writes the graphic's type name,
 * its transparency flag and the hex of its saved stream, separated by commas.
 * LoadPictureFromStream loads a byte stream into a TPicture: under a named type, or, with no name,
 * by trying each type in GuessOrder until one decodes. GraphicTypeName writes mixed case such as
 * "Icon", which reads back because names are matched after upper-casing a to z. Library references
 * are names wrapped in percent signs.
 */
#include "plan/PlanUtils.h"

#include "platform/drawing/Graphic.h"
#include "platform/images/Picture.h"

#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace {

struct NamedType {
    QStringView Upper;
    TGraphicType Type;
};

constexpr std::array<NamedType, 5> TypeNames{{
    {u"BITMAP", TGraphicType::Bitmap},
    {u"METAFILE", TGraphicType::Metafile},
    {u"ICON", TGraphicType::Icon},
    {u"GIF", TGraphicType::Gif},
    {u"JPEG", TGraphicType::Jpeg},
}};

// The order in which data of unknown type is tried.
constexpr std::array<TGraphicType, 5> GuessOrder{
    TGraphicType::Bitmap, TGraphicType::Metafile, TGraphicType::Icon, TGraphicType::Jpeg, TGraphicType::Gif};

// Only a to z are upper-cased, so no other letter can turn into a type name.
bool EqualsUpperAscii(QStringView text, QStringView upper)
{
    // A length mismatch ends the test at once: "gif" matches "GIF", while "gifs" fails here.
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        if (c != upper[i].unicode())
            return false;
    }
    return true;
}

// A failed attempt leaves the picture as it was; a decoder error is a failed
// attempt, never an error of the caller.
bool TryLoad(TGraphicType type, TPicture& picture, const QByteArray& stream)
{
    try {
        std::unique_ptr<TGraphic> graphic = CreateGraphic(type);
        if (!graphic || !graphic->LoadFromStream(stream))
            return false;
        // Ownership of the decoded graphic passes to the picture only after LoadFromStream has
        // succeeded.
        picture.SetGraphic(std::move(graphic));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

QString GraphicTypeName(const TPicture* picture)
{
    if (!picture || !picture->Graphic())
        return QString();
    switch (picture->Graphic()->Type()) {
    case TGraphicType::Icon:
        return QStringLiteral("Icon");
    case TGraphicType::Metafile:
        return QStringLiteral("Metafile");
    case TGraphicType::Gif:
        return QStringLiteral("GIF");
    case TGraphicType::Jpeg:
        return QStringLiteral("JPEG");
    // Bitmap shares the final return with any type value the switch does not list.
    case TGraphicType::Bitmap:
        break;
    }
    return QStringLiteral("Bitmap");
}

bool LoadPictureFromStream(QStringView typeName, TPicture* picture, const QByteArray& stream)
{
    if (!picture || stream.isEmpty())
        return false;
    const QStringView name = TrimControlsAndSpaces(typeName);
    // With no name, the first type in GuessOrder whose decoder accepts the stream wins. With a
    // name, only that type is tried, and an unknown name such as "PNG" returns false without
    // guessing.
    if (name.isEmpty()) {
        for (const TGraphicType type : GuessOrder) {
            if (TryLoad(type, *picture, stream))
                return true;
        }
        return false;
    }
    for (const NamedType& entry : TypeNames) {
        if (EqualsUpperAscii(name, entry.Upper))
            return TryLoad(entry.Type, *picture, stream);
    }
    return false;
}

QString OversizeNote(const QByteArray& stream)
{
    const std::optional<QSize> size = ClaimedPictureSize(stream);
    // The note is empty unless the claimed size is known and TooManyPixels holds for it; the text
    // starts with a colon and a space.
    if (!size || !TooManyPixels(size->width(), size->height()))
        return QString();
    return QStringLiteral(": it claims %1 x %2 pixels, more than the %3 a picture may have")
        .arg(size->width())
        .arg(size->height())
        .arg(MaxPicturePixels);
}

std::optional<QString> LibraryReferenceName(const QString& graphic)
{
    // The text must be longer than two characters, so "%" and "%%" are not references; "%Tree%"
    // yields "Tree".
    if (graphic.size() > 2 && graphic.startsWith(u'%') && graphic.endsWith(u'%'))
        return graphic.mid(1, graphic.size() - 2);
    return std::nullopt;
}

QString LibraryReferenceText(const QString& name)
{
    return u'%' + name + u'%';
}

QString PictureToText(const TPicture& picture)
{
    const TGraphic* graphic = picture.Graphic();
    // A missing graphic and an empty graphic both give the empty string.
    if (!graphic || graphic->Empty())
        return QString();
    QByteArray stream;
    graphic->SaveToStream(stream);
    return GraphicTypeName(&picture) + u',' + FlagToText(graphic->Transparent()) + u',' + StreamToHex(stream);
}
