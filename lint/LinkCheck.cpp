/*
 * Walks the objects read from one script and skips every object that is not a text. Each
 * internal-link error and misleading-highlight warning it raises carries the script line the
 * object came from.
 */
#include "lint/LinkCheck.h"

#include "links/LinkRules.h"
#include "plan/objects/Text.h"

void CheckLinks(
    const std::vector<ReadObject>& objects, const QStringList& pageList, const std::string& file, Findings& findings)
{
    for (const ReadObject& read : objects) {
        const auto* text = dynamic_cast<const TPlanText*>(read.Object);
        if (!text)
            continue;
        const LinkKind kind = PressedLink(text->Name(), text->Caption());
        // An empty target means the Name had no comma or too short a text after it, so the message
        // asks for the Link,NAME.seb form instead of naming a target.
        if (kind == LinkKind::Internal && InternalLinkTarget(text->Name(), pageList) < 0) {
            const QString target = InternalLinkText(text->Name());
            findings.push_back({file, read.Line, Severity::Error,
                target.isEmpty()
                    ? "the link \"" + text->Name().toStdString() + "\" names no spread (expected Link,NAME.seb)"
                    : "the link's target \"" + target.toStdString()
                        + "\" is no spread of the index; a press does nothing"});
        } else if (kind == LinkKind::None && HighlightsAsLink(text->Name(), text->Caption())) {
            findings.push_back({file, read.Line, Severity::Warning,
                "\"" + text->Caption().toStdString()
                    + "\" lights up as a link, but a press opens only http:// addresses"});
        }
    }
}
