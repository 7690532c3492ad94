// plan-render: paints a plan script into a PNG or BMP file.
//
//   plan-render [--size WxH] [--color COLOR] SCRIPT OUT.png|OUT.bmp
//
// The plan is set up as the book sets up its page component (read-only, black
// unless --color), reads SCRIPT as a book packs it (a script typed in UTF-8
// with its captions in their code pages) and is painted at ScaleX x ScaleY
// pixels, or at WxH. A BMP is written by the plan's own SaveToBitmapFile; a
// PNG holds the same pixels. Exit codes: 0 done, 1 the output could not be
// written, 2 bad usage or a script that cannot be read (nothing is written
// then). A value the reader could not use, and read past, is a warning line
// on stderr.

#include "cli/CommandLine.h"
#include "cli/FontDatabaseWarmUp.h"
#include "cli/OffscreenQt.h"
#include "cli/OptionParser.h"
#include "plan/CorvanPlan.h"
#include "plan/PlanUtils.h"
#include "plan/Utf8Scripts.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/Graphic.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/images/PngFile.h"
#include "render/PageComponent.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cctype>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

constexpr int ExitWriteError = 1;
constexpr int ExitReadError = 2;
// Beyond this an image of 32-bit pixels would not fit the drawing layer's limits.
constexpr int MaxSide = 16384;
// More bands let the compression start sooner, but each walks every object again.
constexpr int RenderBands = 4;

const ProgramHelp Help{"plan-render", "[--size WxH] [--color COLOR] SCRIPT OUT.png|OUT.bmp",
    "Paints the plan script SCRIPT into a PNG or BMP file, as a book's page\n"
    "component paints it: read-only, on black unless --color.\n"
    "\n"
    "  --size WxH     paint at W x H pixels (default: the script's Scale)\n"
    "  --color COLOR  the plan's background: a colour name (White) or a number\n"
    "\n"
    "A value of the script that cannot be used is told on stderr as a warning\n"
    "with its file and line; the page is painted without it.\n"
    "\n"
    "Exit status: 0 done; 1 OUT could not be written; 2 bad usage, or a script\n"
    "that cannot be read (nothing is written then).\n"};

void PrintError(const QString& message)
{
    std::fprintf(stderr, "plan-render: %s\n", message.toLocal8Bit().constData());
}

int Usage(const QString& problem)
{
    return UsageError(Help, problem.toLocal8Bit().toStdString());
}

// plan-render tells its problems as sentences.
int Usage(std::string problem)
{
    if (!problem.empty())
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
    return UsageError(Help, problem);
}

std::optional<QSize> ReadSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false;
    bool okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0 || w > MaxSide || h > MaxSide)
        return std::nullopt;
    return QSize(w, h);
}

// The plan's colour text, but refusing what it would quietly turn into white.
std::optional<TColor> ReadColor(const QString& text)
{
    if (const auto number = ReadInteger(text))
        return static_cast<TColor>(*number);
    const TColor color = TextToColor(text);
    if (ColorToText(color).compare(text, Qt::CaseInsensitive) == 0)
        return color;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerStandardOptions(Help, argc, argv))
        return *status;
    // The plan is a widget but never shown: no display is needed.
    PrepareOffscreenQt(Help.Name);
    QApplication app(argc, argv);
    const FontDatabaseWarmUp fonts;  // while the script is read

    // Qt took its own options out of argv; what is left is ours.
    std::optional<QSize> size;
    TColor color = clBlack;
    OptionParser parser;
    parser.AddValue("--size", [&](const std::string& value) -> std::string {
        size = ReadSize(QString::fromLocal8Bit(value));
        if (!size)
            return "Bad size \"" + value + "\": expected WxH, each 1 to " + std::to_string(MaxSide);
        return {};
    });
    parser.AddValue("--color", [&](const std::string& value) -> std::string {
        const auto read = ReadColor(QString::fromLocal8Bit(value));
        if (!read)
            return "Bad colour \"" + value + "\": expected a colour name or a number";
        color = *read;
        return {};
    });
    // Once the script is named, "-out.png" is the output.
    parser.DashedFilesAfterTheFirstFile();
    const OptionParser::Result read = parser.Parse(argc, argv);
    if (!read.Problem.empty())
        return Usage(read.Problem);
    if (read.Files.size() != 2)
        return Usage(QStringLiteral("Expected SCRIPT and OUT"));
    const QString script = QString::fromLocal8Bit(read.Files[0]);
    const QString out = QString::fromLocal8Bit(read.Files[1]);
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp"))
        return Usage(QStringLiteral("OUT must end in .png or .bmp: %1").arg(out));

    TCorvanPlan plan;
    int stopLine = 0;
    try {
        SetUpPageComponent(plan);
        plan.SetColor(color);
        plan.OnReadProblem = [&](TCorvanPlan&, const TReadProblem& problem) {
            if (problem.Stops)
                stopLine = problem.Line;
            else
                PrintError(QStringLiteral("%1:%2: warning: %3").arg(script).arg(problem.Line).arg(problem.Message));
        };
        // Painted as the book will hold it: a script typed in UTF-8 is packed in code pages.
        const AuthoredScript authored = ReadAuthoredScript(script);
        for (const ScriptTextFault& fault : authored.Faults)
            PrintError(QStringLiteral("%1:%2: error: %3").arg(script).arg(fault.Line).arg(fault.Message));
        if (!authored.Faults.empty())
            return ExitReadError;
        plan.LoadScript(authored.Script);
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        PrintError(stopLine > 0 ? QStringLiteral("%1:%2: error: %3").arg(script).arg(stopLine).arg(message) : message);
        return ExitReadError;
    }
    const QSize target = size ? *size : QSize(plan.ScaleX(), plan.ScaleY());
    if (target.width() <= 0 || target.height() <= 0 || target.width() > MaxSide || target.height() > MaxSide) {
        PrintError(QStringLiteral("The plan's size %1 x %2 cannot be painted; give --size")
                       .arg(target.width())
                       .arg(target.height()));
        return ExitReadError;
    }
    plan.resize(target);

    try {
        if (suffix == QLatin1String("bmp")) {
            plan.SaveToBitmapFile(out);
        } else {
            // The bands painted first are compressed on the other cores while the rest is painted.
            PngWriter png(target);
            plan.RenderToBitmapInBands(RenderBands, [&png](const TBitmap& painted, int firstRow, int rows) {
                png.AddRows(painted.Image().copy(0, firstRow, painted.Width(), rows));
            });
            if (const QString reason = FinishPngFile(png, out); !reason.isEmpty())
                throw EGraphicError(QStringLiteral("Cannot write %1: %2").arg(out, reason).toStdString());
        }
    } catch (const std::exception& error) {
        PrintError(QString::fromUtf8(error.what()));
        return ExitWriteError;
    }
    return EndProgram(0);
}
