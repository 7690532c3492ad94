#pragma once
// Which text objects on a page are links and where they lead. A link is told
// apart by the object's Name and Caption alone, so these rules are plain
// functions; the book window's handlers (shell/Links.cpp), the checker and
// the contact sheet all act on them. Names and captions hold a script's
// bytes, one to a character; page names hold the index's letters, decoded
// from Windows-1252.

#include <QString>
#include <QStringList>

enum class LinkKind {
    None,
    Internal,  // Name begins with "Link": another spread of the book
    Mail,  // Caption is a mail address
    Web,  // Caption is a web address
};

// The link a press on a text object follows, tested in that order. Only the
// "http://" scheme is followed; other schemes are not links to a press.
[[nodiscard]] LinkKind PressedLink(const QString& Name, const QString& Caption);
// Whether the pointer over a text object highlights it: as PressedLink, but
// any caption beginning with "http" counts as a web address.
[[nodiscard]] bool HighlightsAsLink(const QString& Name, const QString& Caption);

// The spread an internal link names: the Name after its first comma (empty
// without one), less its last 4 characters, as an index line ends in ".seb".
// Its bytes are read as Windows-1252, as the index's are, so the text reads
// as the page names do.
[[nodiscard]] QString InternalLinkText(const QString& Name);
// The index of the first PageList item that names the link's spread, or -1:
// the two are compared in Windows-1252 without regard to letter case, as the
// book's names are (the byte 0x92 of a Name is the "’" of a page name).
[[nodiscard]] int InternalLinkTarget(const QString& Name, const QStringList& PageList);
// What the shell opens for a mail or web link: "mailto:" before a mail
// address, a web address exactly as written. `ShownCaption` is the caption as
// the page shows it (decoded by the text's character set), so the address
// opened is the one the reader sees.
[[nodiscard]] QString LinkAddress(LinkKind Kind, const QString& ShownCaption);

// A local part, "@", and a domain with at least 3 characters after its first
// dot, both of address characters, and no ".." anywhere.
[[nodiscard]] bool IsEmailAddress(const QString& S);
// Every character is an ASCII letter, a digit, "-", "." or "_"; true when empty.
[[nodiscard]] bool IsAddressText(const QString& S);
