// quirn-sheet: every spread of a book folder on one contact sheet.
//
//   quirn-sheet [--columns N] [--no-labels] BOOKDIR OUT.png
//
// Each spread is rendered as the reader renders it: the script is expanded
// into a working folder as a book packs it (one typed in UTF-8 with its
// captions in their code pages), loaded into a page component set up as the book
// sets up its own, painted at the book's size and split into the halves the
// reader shows (the cover only its right half, the back only its left). The
// cells are laid out in rows with the spread's name under each; every link is
// marked with a small label naming where it leads.

#include "book/CodePage1252.h"
#include "cli/CommandLine.h"
#include "cli/FontDatabaseWarmUp.h"
#include "cli/OffscreenQt.h"
#include "cli/OptionParser.h"
#include "links/LinkRules.h"
#include "lint/IndexCheck.h"
#include "lint/ScriptCheck.h"
#include "plan/CorvanPlan.h"
#include "plan/Utf8Scripts.h"
#include "plan/objects/Text.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "platform/images/PngFile.h"
#include "render/PageComponent.h"
#include "render/PageImages.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int ExitWriteError = 1;
constexpr int ExitBadBook = 2;
constexpr int DefaultColumns = 4;
constexpr int Gap = 16;  // between cells and around the sheet
constexpr int CaptionHeight = 24;  // the spread's name under its cell
// The see-through grey of the reader: what the reader does not show of a
// spread is this colour, and so is the sheet around the cells.
constexpr TColor SheetGrey = clGray;

const ProgramHelp Help{"quirn-sheet", "[--columns N] [--no-labels] BOOKDIR OUT.png",
    "Renders every spread of the book folder BOOKDIR as the reader renders it\n"
    "and lays them out on one contact sheet, OUT.png: N spreads to a row\n"
    "(default 4), each at the book's size with its name under it. The cover\n"
    "shows only its right half and the back only its left, as in the reader.\n"
    "Every link carries a small label: the spread it leads to (\"?\" when the\n"
    "index names no such spread), or \"mail\" or \"web\".\n"
    "\n"
    "  --columns N  spreads per row, 1 to 100\n"
    "  --no-labels  leave the links unmarked: each cell is the reader's image\n"
    "\n"
    "Exit status: 0 done; 1 OUT could not be written; 2 bad usage or a book\n"
    "whose index or a page cannot be read (the reason goes to stderr).\n"};

struct Options {
    int Columns = DefaultColumns;
    bool Labels = true;
    std::string BookDir;
    QString Out;
};

struct LinkLabel {
    QRect Where;  // the link's bounds on the spread
    QString Text;
};

struct Spread {
    QString Name;
    QImage Image;
    std::vector<LinkLabel> Labels;
};

QString LabelOf(const TPlanText& text, const QStringList& pageList)
{
    switch (PressedLink(text.Name(), text.Caption())) {
    case LinkKind::Internal: {
        const int target = InternalLinkTarget(text.Name(), pageList);
        return target >= 0 ? pageList[target] : QStringLiteral("?");
    }
    case LinkKind::Mail:
        return QStringLiteral("mail");
    case LinkKind::Web:
        return QStringLiteral("web");
    case LinkKind::None:
        break;
    }
    return {};
}

// The two halves side by side, as the reader puts them on the screen.
QImage JoinHalves(const TBitmap& left, const TBitmap& right)
{
    QImage spread(left.Width() + right.Width(), left.Height(), QImage::Format_RGB32);
    QPainter painter(&spread);
    painter.drawImage(0, 0, left.Image());
    painter.drawImage(left.Width(), 0, right.Image());
    return spread;
}

std::vector<Spread> RenderBook(const fs::path& bookDir, const CheckedIndex& index)
{
    QStringList pageList;
    for (const std::string& name : index.PageNames)
        pageList << QString::fromStdString(Cp1252ToUtf8(name));

    QTemporaryDir working;
    if (!working.isValid())
        throw std::runtime_error("cannot make a working folder: " + working.errorString().toStdString());
    const QString folder = working.path() + QLatin1Char('/');
    // The script as the book will hold it: one typed in UTF-8 is packed in code pages.
    const auto expand = [&](const QString& name) {
        const QString script = QString::fromStdString((bookDir / fs::path(name.toStdString() + ".seb")).string());
        const AuthoredScript authored = ReadAuthoredScript(script);
        if (!authored.Script.Failure.isEmpty())
            throw std::runtime_error(authored.Script.Failure.toStdString());
        std::string faults;
        for (const ScriptTextFault& fault : authored.Faults)
            faults += (faults.empty() ? "" : "\n")
                + QStringLiteral("%1:%2: error: %3").arg(script).arg(fault.Line).arg(fault.Message).toStdString();
        if (!faults.empty())
            throw std::runtime_error(faults);
        QFile expanded(folder + name + QStringLiteral(".seb"));
        if (!expanded.open(QIODevice::WriteOnly)
            || expanded.write(authored.Script.Bytes) != authored.Script.Bytes.size())
            throw std::runtime_error("cannot write " + expanded.fileName().toStdString());
    };

    TCorvanPlan plan;
    SetUpPageComponent(plan);
    const SpreadSource source{expand, plan, folder, pageList};
    const QSize book = OpenBookInPlan(
        plan, [&] { LoadSpread(source, 0); }, QString::fromStdString(Cp1252ToUtf8(index.TemplateText)));

    std::vector<ReadObject> objects;
    plan.OnObjectRead = [&](TCorvanPlan&, TPlanObject& object, int line) { objects.push_back({&object, line}); };
    TBitmap scratch;
    TBitmap left;
    TBitmap right;
    left.SetSize(book.width() / 2, book.height());
    right.SetSize(book.width() / 2, book.height());
    std::vector<Spread> spreads;
    for (int i = 0; i < pageList.size(); ++i) {
        objects.clear();
        RenderSpread(source, scratch, i, SheetGrey, left, right);
        Spread spread{pageList[i], JoinHalves(left, right), {}};
        for (const ReadObject& read : objects) {
            if (const auto* text = dynamic_cast<const TPlanText*>(read.Object)) {
                const QString label = LabelOf(*text, pageList);
                const TRect r = text->GetBounds();
                if (!label.isEmpty())
                    spread.Labels.push_back({QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), label});
            }
        }
        spreads.push_back(std::move(spread));
    }
    plan.OnObjectRead = nullptr;
    return spreads;
}

// Beside the link, so that its text stays readable: to its right, else to its
// left, else over its top left corner, whichever first fits the cell.
QRect LabelBox(const QRect& box, const QRect& link, const QRect& cell)
{
    const QRect right = box.translated(link.right() + 2 - box.left(), link.top() - box.top());
    if (cell.contains(right))
        return right;
    const QRect left = box.translated(link.left() - 2 - box.right(), link.top() - box.top());
    if (cell.contains(left))
        return left;
    return box.translated(link.topLeft() - box.topLeft());
}

void DrawLabel(QPainter& painter, const QRect& cell, const LinkLabel& label)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("\u2192 ") + label.Text;
    const QRect box
        = LabelBox(metrics.boundingRect(text).adjusted(-3, -1, 3, 1), label.Where.translated(cell.topLeft()), cell);
    painter.setPen(QColor(0x80, 0x00, 0x00));
    painter.setBrush(QColor(0xFF, 0xF0, 0x80));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
}

QImage LayOutSheet(const std::vector<Spread>& spreads, const Options& options)
{
    const QSize cell = spreads.front().Image.size();
    const int count = static_cast<int>(spreads.size());
    const int columns = std::min(options.Columns, count);
    const int rows = (count + columns - 1) / columns;
    QImage sheet(
        Gap + columns * (cell.width() + Gap), Gap + rows * (cell.height() + CaptionHeight + Gap), QImage::Format_RGB32);
    sheet.fill(QColor::fromRgb(ToQRgb(SheetGrey)));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    for (int i = 0; i < count; ++i) {
        const QPoint at(
            Gap + (i % columns) * (cell.width() + Gap), Gap + (i / columns) * (cell.height() + CaptionHeight + Gap));
        painter.drawImage(at, spreads[i].Image);
        if (options.Labels)
            for (const LinkLabel& label : spreads[i].Labels)
                DrawLabel(painter, QRect(at, cell), label);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(at.x(), at.y() + cell.height(), cell.width(), CaptionHeight), Qt::AlignCenter,
            QStringLiteral("%1  %2").arg(i + 1).arg(spreads[i].Name));
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerStandardOptions(Help, argc, argv))
        return *status;
    Options options;
    OptionParser parser;
    parser.AddValue("--columns", [&](const std::string& value) -> std::string {
        try {
            std::size_t used = 0;
            options.Columns = std::stoi(value, &used);
            if (used == value.size() && options.Columns >= 1 && options.Columns <= 100)
                return {};
        } catch (const std::exception&) {
        }
        return "--columns wants a number from 1 to 100, not \"" + value + "\"";
    });
    parser.AddFlag("--no-labels", [&] { options.Labels = false; });
    const auto [files, problem] = parser.Parse(argc, argv);
    if (!problem.empty())
        return UsageError(Help, problem);
    if (files.size() != 2)
        return UsageError(Help, "name BOOKDIR and OUT.png");
    options.BookDir = files[0];
    options.Out = QString::fromStdString(files[1]);

    PrepareOffscreenQt(Help.Name);
    QApplication app(argc, argv);
    const FontDatabaseWarmUp fonts;  // while the index is checked

    Findings findings;
    const auto index = CheckIndex(options.BookDir, findings);
    for (const Finding& finding : findings)
        if (finding.Level == Severity::Error)
            std::cerr << FormatFinding(finding) << "\n";
    if (!index)
        return ExitBadBook;
    std::vector<Spread> spreads;
    try {
        spreads = RenderBook(options.BookDir, *index);
    } catch (const std::exception& error) {
        std::cerr << "quirn-sheet: " << error.what() << "\n";
        return ExitBadBook;
    }
    if (const QString reason = WritePngFile(LayOutSheet(spreads, options), options.Out); !reason.isEmpty()) {
        std::cerr << "quirn-sheet: cannot write " << files[1] << ": " << reason.toStdString() << "\n";
        return ExitWriteError;
    }
    return EndProgram(0);
}
