// plan-render: paints a plan script into a PNG or BMP file.
//
//   plan-render [--size WxH] [--color COLOR] SCRIPT OUT.png|OUT.bmp
//
// The plan is set up as the book sets up its page component (read-only, black
// unless --color), reads SCRIPT and is painted at ScaleX x ScaleY pixels, or at
// WxH. A BMP is written by the plan's own SaveToBitmapFile; a PNG holds the
// same pixels. Exit codes: 0 done, 1 the output could not be written, 2 bad
// usage or a script that cannot be read (nothing is written then).

#include "cli/CommandLine.h"
#include "cli/FontDatabaseWarmUp.h"
#include "cli/OffscreenQt.h"
#include "cli/PngFile.h"
#include "plan/CorvanPlan.h"
#include "plan/PlanUtils.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/Graphic.h"
#include "platform/drawing/GraphicsObjects.h"
#include "render/PageComponent.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <optional>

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

} // namespace

int main(int argc, char** argv)
{
    if (const auto status = AnswerStandardOptions(Help, argc, argv))
        return *status;
    // The plan is a widget but never shown: no display is needed.
    PrepareOffscreenQt(Help.Name);
    QApplication app(argc, argv);
    const FontDatabaseWarmUp fonts;  // while the script is read

    std::optional<QSize> size;
    TColor color = clBlack;
    QStringList files;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--size") || arg == QLatin1String("--color")) {
            if (i + 1 >= args.size())
                return Usage(QStringLiteral("%1 needs a value").arg(arg));
            const QString value = args[++i];
            if (arg == QLatin1String("--size")) {
                size = ReadSize(value);
                if (!size)
                    return Usage(QStringLiteral("Bad size \"%1\": expected WxH, each 1 to %2").arg(value).arg(MaxSide));
            } else {
                const auto read = ReadColor(value);
                if (!read)
                    return Usage(QStringLiteral("Bad colour \"%1\": expected a colour name or a number").arg(value));
                color = *read;
            }
        } else if (IsOption(arg.toStdString()) && files.isEmpty()) {
            return Usage(QStringLiteral("Unknown option %1").arg(arg));
        } else {
            files << arg;
        }
    }
    if (files.size() != 2)
        return Usage(QStringLiteral("Expected SCRIPT and OUT"));
    const QString script = files[0];
    const QString out = files[1];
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
        };
        plan.LoadFromFile(script);
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        PrintError(stopLine > 0 ? QStringLiteral("%1:%2: error: %3").arg(script).arg(stopLine).arg(message) : message);
        return ExitReadError;
    }
    const QSize target = size ? *size : QSize(plan.ScaleX(), plan.ScaleY());
    if (target.width() <= 0 || target.height() <= 0 || target.width() > MaxSide || target.height() > MaxSide) {
        PrintError(QStringLiteral("The plan's size %1 x %2 cannot be painted; give --size")
                       .arg(target.width()).arg(target.height()));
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
