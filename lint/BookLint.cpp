#include "lint/BookLint.h"

#include "book/CodePage1252.h"
#include "lint/IndexCheck.h"
#include "lint/LinkCheck.h"
#include "lint/PageCheck.h"
#include "lint/ScriptCheck.h"
#include "lint/TextCheck.h"
#include "plan/CorvanPlan.h"
#include "render/PageComponent.h"
#include "render/PageImages.h"

#include <QSize>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

Findings LintBook(const fs::path& bookDir)
{
    Findings findings;
    const auto index = CheckIndex(bookDir, findings);
    if (!index)
        return findings;

    TCorvanPlan plan;
    SetUpPageComponent(plan);
    try {
        plan.SetColor(PageColourFromTemplate(QString::fromStdString(Cp1252ToUtf8(index->TemplateText))));
    } catch (const std::runtime_error& error) {
        findings.push_back({(bookDir / "index.seb").string(), index->TemplateLine, Severity::Error, error.what()});
    }

    QStringList pageList;
    for (const std::string& name : index->PageNames)
        pageList << QString::fromStdString(Cp1252ToUtf8(name));

    // The first spread's scale is the book's size; every spread is shown at it.
    QSize book;
    const int count = static_cast<int>(pageList.size());
    for (int i = 0; i < count; ++i) {
        const fs::path script = bookDir / fs::path(pageList[i].toStdString() + ".seb");
        const std::string file = script.string();
        const std::size_t first = findings.size();
        const std::vector<ReadObject> objects = ReadScript(plan, script, findings);
        if (i == 0)
            book = QSize(plan.ScaleX(), plan.ScaleY());
        plan.resize(book);
        plan.Resize();
        CheckLinks(objects, pageList, file, findings);
        CheckCaptions(objects, file, findings);
        CheckPlacement(plan, objects, file, findings);
        if (i > 0 && i < count - 1)
            CheckCorners(plan, file, findings);
        // A script's findings in the order of its lines, as an editor walks them.
        std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(first), findings.end(),
                         [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
    }
    return findings;
}
