#include "lint/BookLint.h"

#include "book/CodePage1252.h"
#include "lint/IndexCheck.h"
#include "lint/LinkCheck.h"
#include "lint/PageCheck.h"
#include "lint/ScriptCheck.h"
#include "lint/TextCheck.h"
#include "plan/CorvanPlan.h"
#include "render/PageComponent.h"

#include <QSize>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A script's findings in the order of its lines, as an editor walks them.
void SortByLine(Findings& findings, std::size_t first)
{
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(first), findings.end(),
        [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
}

}  // namespace

Findings LintBook(const fs::path& bookDir)
{
    Findings findings;
    const auto index = CheckIndex(bookDir, findings);
    if (!index)
        return findings;

    QStringList pageList;
    for (const std::string& name : index->PageNames)
        pageList << QString::fromStdString(Cp1252ToUtf8(name));
    const auto scriptOf = [&](int i) { return bookDir / fs::path(pageList[i].toStdString() + ".seb"); };

    // The book opens as the reader opens it; the first script's findings
    // follow the template's.
    TCorvanPlan plan;
    SetUpPageComponent(plan);
    Findings firstScript;
    std::vector<ReadObject> objects;
    try {
        (void)OpenBookInPlan(
            plan, [&] { objects = ReadScript(plan, scriptOf(0), firstScript); },
            QString::fromStdString(Cp1252ToUtf8(index->TemplateText)));
    } catch (const EBadBookSize& error) {
        // The reader shows none of its spreads.
        const std::size_t first = findings.size();
        findings.insert(findings.end(), firstScript.begin(), firstScript.end());
        findings.push_back({scriptOf(0).string(), 1, Severity::Error, error.what()});
        SortByLine(findings, first);
        return findings;
    } catch (const std::runtime_error& error) {
        // The template names no page colour; the spreads are still checked.
        findings.push_back({(bookDir / "index.seb").string(), index->TemplateLine, Severity::Error, error.what()});
    }

    // Every spread is shown at the book's size.
    const QSize book = plan.size();
    const int count = static_cast<int>(pageList.size());
    for (int i = 0; i < count; ++i) {
        const std::string file = scriptOf(i).string();
        const std::size_t first = findings.size();
        if (i == 0)
            findings.insert(findings.end(), firstScript.begin(), firstScript.end());
        else
            objects = ReadScript(plan, scriptOf(i), findings);
        plan.resize(book);
        plan.Resize();
        CheckLinks(objects, pageList, file, findings);
        CheckCaptions(objects, file, findings);
        CheckPlacement(plan, objects, file, findings);
        if (i > 0 && i < count - 1)
            CheckCorners(plan, file, findings);
        SortByLine(findings, first);
    }
    return findings;
}
