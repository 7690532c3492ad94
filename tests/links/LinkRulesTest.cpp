#include "links/LinkRules.h"

#include <gtest/gtest.h>

namespace {

// A caption and whether the rule under test accepts it.
struct TextCase {
    const char* Text;
    bool Accepted;
};

class MailAddresses : public ::testing::TestWithParam<TextCase> { };

TEST_P(MailAddresses, NeedALocalPartAnAtAndThreeCharactersAfterTheDomainsFirstDot)
{
    const TextCase c = GetParam();
    EXPECT_EQ(IsEmailAddress(QString::fromUtf8(c.Text)), c.Accepted) << c.Text;
}

INSTANTIATE_TEST_SUITE_P(Captions, MailAddresses,
    ::testing::Values(TextCase{"a@b.com", true}, TextCase{"first.last-name_2@mail.example.org", true},
        TextCase{"a@b.co", false},  // two letters after the dot
        TextCase{"a@bc.de", false},  // the domain's first dot decides
        TextCase{"a@b.c.de", true},  // "c.de" follows the first dot
        TextCase{"a..b@c.com", false},  // two dots in a row
        TextCase{"a@b..com", false}, TextCase{"a b@c.com", false},  // a space
        TextCase{"ab@c.com ", false}, TextCase{"@b.com", false},  // no local part
        TextCase{"a@.com", true},  // the rules ask for no character before the dot
        TextCase{"a@b@c.com", false},  // an at sign is no address character
        TextCase{"a@bcom", false},  // no dot
        TextCase{"abc", false}, TextCase{"", false}, TextCase{"\xc3\xa9@b.com", false}));  // letters outside A to Z

class AddressText : public ::testing::TestWithParam<TextCase> { };

TEST_P(AddressText, AllowsAsciiLettersDigitsHyphenDotAndUnderscore)
{
    const TextCase c = GetParam();
    EXPECT_EQ(IsAddressText(QString::fromUtf8(c.Text)), c.Accepted) << c.Text;
}

INSTANTIATE_TEST_SUITE_P(Texts, AddressText,
    ::testing::Values(TextCase{"", true}, TextCase{"AZaz09-._", true}, TextCase{"a+b", false}, TextCase{"a/b", false},
        TextCase{"a@b", false}, TextCase{"caf\xc3\xa9", false}, TextCase{"\xef\xbc\xa1", false}));  // a full-width A

struct LinkCase {
    const char* Name;
    const char* Caption;
    LinkKind Pressed;
    bool Highlighted;
    const char* Address;  // what the shell opens on a press
};

class LinkKinds : public ::testing::TestWithParam<LinkCase> { };

TEST_P(LinkKinds, PressFollowsAndHoverHighlights)
{
    const LinkCase c = GetParam();
    const QString name = QString::fromUtf8(c.Name);
    const QString caption = QString::fromUtf8(c.Caption);
    EXPECT_EQ(PressedLink(name, caption), c.Pressed);
    EXPECT_EQ(HighlightsAsLink(name, caption), c.Highlighted);
    EXPECT_EQ(LinkAddress(c.Pressed, caption), QString::fromUtf8(c.Address));
}

INSTANTIATE_TEST_SUITE_P(Objects, LinkKinds,
    ::testing::Values(
        LinkCase{"Link1,spread2.seb", "reader@example.com", LinkKind::Internal, true, ""},  // the name wins
        LinkCase{"link1,spread2.seb", "Contents", LinkKind::None, false, ""},  // "Link" is case-sensitive
        LinkCase{" Link1,spread2.seb", "Contents", LinkKind::None, false, ""},
        LinkCase{"", "reader@example.com", LinkKind::Mail, true, "mailto:reader@example.com"},
        LinkCase{"", "http://example.org/a?b=c d", LinkKind::Web, true, "http://example.org/a?b=c d"},
        LinkCase{"", "HTTP://Example.org/X", LinkKind::Web, true, "HTTP://Example.org/X"},  // as written
        LinkCase{"", "https://example.org", LinkKind::None, true, ""},  // highlighted, the press passes on
        LinkCase{"", "httpd is a server", LinkKind::None, true, ""},
        LinkCase{"", "see http://example.org", LinkKind::None, false, ""},
        LinkCase{"", "Plain words", LinkKind::None, false, ""}));

struct LinkTextCase {
    const char* Name;  // the script's bytes
    const char* Text;  // UTF-8
    int Target;  // in Pages below
};

// Page names as the index's Windows-1252 bytes decode: "l’ete", "Œuvre", "café".
const QStringList Pages{"cover", "Spread1", "spread2", "spread2", "back",
    QString::fromUtf8("l\xe2\x80\x99"
                      "ete"),
    QString::fromUtf8("\xc5\x92"
                      "uvre"),
    QString::fromUtf8("caf\xc3\xa9")};

class InternalLinks : public ::testing::TestWithParam<LinkTextCase> { };

TEST_P(InternalLinks, NameTheSpreadAfterTheFirstCommaLessFourCharacters)
{
    const LinkTextCase c = GetParam();
    const QString name = QString::fromLatin1(c.Name);
    EXPECT_EQ(InternalLinkText(name), QString::fromUtf8(c.Text));
    EXPECT_EQ(InternalLinkTarget(name, Pages), c.Target);
}

INSTANTIATE_TEST_SUITE_P(Names, InternalLinks,
    ::testing::Values(LinkTextCase{"Link1,spread2.seb", "spread2", 2},  // the first of equal names
        LinkTextCase{"Link,SPREAD1.SEB", "SPREAD1", 1},  // letter case is ignored
        LinkTextCase{"Link,back,x.seb", "back,x", -1},  // only the first comma splits
        LinkTextCase{"Link,cover", "c", -1}, LinkTextCase{"Link,abc", "", -1},  // shorter than 4: nothing left
        LinkTextCase{"Link spread2.seb", "", -1},  // no comma
        LinkTextCase{"Link,nowhere.seb", "nowhere", -1},
        // Bytes 0x80 to 0x9F are Windows-1252 letters, as in the index.
        LinkTextCase{"Link,l\x92"
                     "ete.seb",
            "l\xe2\x80\x99"
            "ete",
            5},
        LinkTextCase{"Link,L\x92"
                     "ETE.seb",
            "L\xe2\x80\x99"
            "ETE",
            5},
        LinkTextCase{"Link,l\x91"
                     "ete.seb",
            "l\xe2\x80\x98"
            "ete",
            -1},  // the other quote
        LinkTextCase{"Link,\x9c"
                     "UVRE.seb",
            "\xc5\x93"
            "UVRE",
            6},  // small oe, capital OE
        LinkTextCase{"Link,CAF\xc9.seb", "CAF\xc3\x89", 7}));

}  // namespace
