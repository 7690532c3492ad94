#include "lint/IndexCheck.h"

#include "book/BookContents.h"
#include "book/CodePage1252.h"
#include "book/IndexFormat.h"

#include <set>

namespace fs = std::filesystem;

namespace {

// The line that names `page`, ignoring letter case as the reader does; 1
// when none does (the problem concerns the index as a whole).
std::size_t LineNaming(const std::vector<std::string>& lines, std::string_view page)
{
    const std::string wanted = Cp1252Lower(page);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (Cp1252Lower(PageName(lines[i])) == wanted)
            return i + 1;
    return 1;
}

// The template line of a sound index: its number and its text after the first comma.
void ReadTemplate(const std::vector<std::string>& lines, CheckedIndex& index)
{
    const IndexLayout layout = LayOutIndex(lines);
    const std::string& line = lines[layout.TemplateLine];
    const std::size_t comma = line.find(',');
    index.TemplateLine = static_cast<int>(layout.TemplateLine + 1);
    index.TemplateText = comma == std::string::npos ? std::string() : line.substr(comma + 1);
}

// Scripts of the folder that no page line names are not packed: the author
// probably meant to add them to the index.
void CheckUnnamedScripts(const fs::path& bookDir, const std::vector<std::string>& pageNames, Findings& findings)
{
    std::set<std::string> named{"index.seb"};
    for (const std::string& name : pageNames)
        named.insert(Cp1252Lower(name + ".seb"));
    std::set<fs::path> scripts;  // sorted: the same findings in the same order every time
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(bookDir, error))
        if (entry.is_regular_file() && entry.path().extension() == ".seb")
            scripts.insert(entry.path());
    for (const fs::path& script : scripts) {
        const auto name = Utf8ToCp1252(script.filename().string());
        if (!name || named.count(Cp1252Lower(*name)) == 0)
            findings.push_back({script.string(), 1, Severity::Warning,
                "no line of index.seb names this script, so it is not part of the book"});
    }
}

}  // namespace

std::optional<CheckedIndex> CheckIndex(const fs::path& bookDir, Findings& findings)
{
    const fs::path index = bookDir / "index.seb";
    const std::string file = index.string();
    try {
        // The packer's own collection: every rule it holds a book to.
        CollectBook(bookDir, {});
        const std::string text = IndexInCodePage(ReadWholeFile(index));
        CheckedIndex checked{PageNamesOfIndex(text), {}, 0};
        ReadTemplate(SplitIndexLines(text), checked);
        CheckUnnamedScripts(bookDir, checked.PageNames, findings);
        return checked;
    } catch (const EBadPackInput& error) {
        std::size_t line = error.IndexLine();
        if (line == 0 && IsRegularFile(index)) {
            // A page whose script is missing: point at its page line.
            try {
                const std::string text = IndexInCodePage(ReadWholeFile(index));
                const std::vector<std::string> lines = SplitIndexLines(text);
                for (const std::string& name : PageNamesOfIndex(text))
                    if (!IsRegularFile(bookDir / fs::path(Cp1252ToUtf8(name) + ".seb"))) {
                        line = LineNaming(lines, name);
                        break;
                    }
            } catch (const EBadPackInput&) {
            }
        }
        findings.push_back({file, static_cast<int>(line == 0 ? 1 : line), Severity::Error, error.what()});
    }
    return std::nullopt;
}
