/*
 * Warns about text captions that the caption's own font code page cannot show as typed. Each
 * object ReadScript returned is tried as a TPlanText, and its caption is turned back into bytes
 * and decoded with its font's character set. A replacement character means some bytes are no
 * letters of that code page. Otherwise, high bytes that form valid UTF-8 mean the caption was
 * typed in UTF-8 in a script that was not converted.
 */
#include "lint/TextCheck.h"

#include "book/CodePage1252.h"
#include "plan/objects/Text.h"
#include "platform/drawing/CodePages.h"
#include "platform/drawing/GraphicsObjects.h"

#include <QByteArray>

#include <algorithm>

namespace {

bool HoldsHighBytes(const QByteArray& bytes)
{
    // Plain ASCII is valid UTF-8 too, so without this test every ASCII caption would be flagged as
    // UTF-8.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

void CheckCaptions(const std::vector<ReadObject>& objects, const std::string& file, Findings& findings)
{
    for (const ReadObject& read : objects) {
        const auto* text = dynamic_cast<const TPlanText*>(read.Object);
        if (!text)
            continue;
        // The caption keeps the script's bytes, one per character.
        const QByteArray bytes = text->Caption().toLatin1();
        const int charset = text->Font().Charset();
        const QString shown = DecodeCharsetText(bytes, charset);
        // The else-if keeps each caption to one warning, and the unmappable-bytes case takes
        // precedence over the UTF-8 case.
        if (shown.contains(QChar::ReplacementCharacter)) {
            findings.push_back({file, read.Line, Severity::Warning,
                "the caption holds bytes that are no letters of its font's code page (character set "
                    + std::to_string(charset) + "); they show as boxes"});
        } else if (HoldsHighBytes(bytes) && IsValidUtf8(bytes.toStdString())) {
            // Letters typed in UTF-8 come out as two or three other letters:
            // a script converts only when all of it is UTF-8.
            findings.push_back({file, read.Line, Severity::Warning,
                "the caption is UTF-8 text in a script that is not all UTF-8, so its font's code page "
                "(character set "
                    + std::to_string(charset) + ") shows it as \"" + shown.toStdString()
                    + "\"; save the whole script in UTF-8"});
        }
    }
}
