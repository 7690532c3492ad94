#pragma once
// Which text objects on a page are links and where they lead. A link is told
// apart by the object's Name and Caption alone, so these rules are plain
// functions; the book window's handlers (shell/Links.cpp) act on them.

#include <QString>
#include <QStringList>

enum class LinkKind {
    None,
    Internal,  // Name begins with "Link": another spread of the book
    Mail,      // Caption is a mail address
    Web,       // Caption is a web address
};

// The link a press on a text object follows, tested in that order. Only the
// "http://" scheme is followed; other schemes are not links to a press.
[[nodiscard]] LinkKind PressedLink(const QString& Name, const QString& Caption);
// Whether the pointer over a text object highlights it: as PressedLink, but
// any caption beginning with "http" counts as a web address.
[[nodiscard]] bool HighlightsAsLink(const QString& Name, const QString& Caption);

// The spread an internal link names: the Name after its first comma (empty
// without one), less its last 4 characters, as an index line ends in ".seb".
[[nodiscard]] QString InternalLinkText(const QString& Name);
// The index of the first PageList item equal to the link text ignoring case,
// or -1.
[[nodiscard]] int InternalLinkTarget(const QString& Name, const QStringList& PageList);
// What the shell opens for a mail or web link: "mailto:" before a mail
// address, a web address exactly as written.
[[nodiscard]] QString LinkAddress(LinkKind Kind, const QString& Caption);

// A local part, "@", and a domain with at least 3 characters after its first
// dot, both of address characters, and no ".." anywhere.
[[nodiscard]] bool IsEmailAddress(const QString& S);
// Every character is an ASCII letter, a digit, "-", "." or "_"; true when empty.
[[nodiscard]] bool IsAddressText(const QString& S);
