/*
 * Sorts a text object into internal, mail or web link from its Name and Caption alone. It then
 * resolves an internal link to a page by comparing Windows-1252 bytes without regard to case. The
 * mail test is a hand-written shape check over ASCII address characters.
 */
#include "links/LinkRules.h"

#include "book/CodePage1252.h"

#include <algorithm>
#include <string>

namespace {

bool IsInternalLinkName(const QString& Name)
{
    // The test is case-sensitive, so a Name beginning "link" is no internal link.
    return Name.startsWith(QLatin1String("Link"));
}

bool IsAddressChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.'
        || u == u'_';
}

// The Windows-1252 bytes of an internal link's text: the Name after its first
// comma, less its last 4 bytes.
std::string InternalLinkBytes(const QString& Name)
{
    const qsizetype comma = Name.indexOf(u',');
    if (comma < 0)
        return {};
    const QString text = Name.mid(comma + 1);
    // For "Link,Cover.seb" the text is "Cover.seb" and 5 characters remain, "Cover"; a text of 4
    // characters or fewer gives an empty result rather than a negative count.
    return text.left(std::max<qsizetype>(text.size() - 4, 0)).toLatin1().toStdString();
}

}  // namespace

LinkKind PressedLink(const QString& Name, const QString& Caption)
{
    if (IsInternalLinkName(Name))
        return LinkKind::Internal;
    if (IsEmailAddress(Caption))
        return LinkKind::Mail;
    if (Caption.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return LinkKind::Web;
    return LinkKind::None;
}

bool HighlightsAsLink(const QString& Name, const QString& Caption)
{
    return IsInternalLinkName(Name) || IsEmailAddress(Caption)
        || Caption.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

QString InternalLinkText(const QString& Name)
{
    return QString::fromStdString(Cp1252ToUtf8(InternalLinkBytes(Name)));
}

int InternalLinkTarget(const QString& Name, const QStringList& PageList)
{
    const std::string wanted = Cp1252Lower(InternalLinkBytes(Name));
    for (int i = 0; i < PageList.size(); ++i) {
        // Back in the index's bytes; a letter the code page lacks names nothing.
        const auto page = Utf8ToCp1252(PageList[i].toStdString());
        if (page && Cp1252Lower(*page) == wanted)
            return i;
    }
    return -1;
}

QString LinkAddress(LinkKind Kind, const QString& ShownCaption)
{
    switch (Kind) {
    case LinkKind::Mail:
        return QStringLiteral("mailto:") + ShownCaption;
    case LinkKind::Web:
        return ShownCaption;
    // Internal links and non-links fall through to an empty address.
    case LinkKind::Internal:
    case LinkKind::None:
        break;
    }
    return {};
}

bool IsEmailAddress(const QString& S)
{
    const qsizetype at = S.indexOf(u'@');
    if (at < 0 || S.contains(QLatin1String("..")))
        return false;
    const QString local = S.left(at);
    const QString domain = S.mid(at + 1);
    if (local.isEmpty() || domain.size() < 4)
        return false;
    // At least 3 characters must follow the domain's first dot.
    const qsizetype dot = domain.indexOf(u'.');
    // The domain "a.com" passes, since dot 1 plus 1 is 2, which is below 5 minus 2; "abc.de"
    // fails, since 4 is not below 4, leaving only two characters after the dot.
    if (dot < 0 || dot + 1 >= domain.size() - 2)
        return false;
    return IsAddressText(local) && IsAddressText(domain);
}

bool IsAddressText(const QString& S)
{
    return std::all_of(S.cbegin(), S.cend(), IsAddressChar);
}
