// Rendering one spread of the demo book into its two half-page images, as a
// page turn does: expand the gzip entry, parse the script, paint the plan,
// write "0.bmp", read it back and split it. A second case paints and splits
// in memory, to show what the file round trip and the expansion cost. A
// third renders a picture spread the same way: a 1,200 x 800 JPEG behind 20
// small JPEG pictures, each from the spread's own picture library.
//
//   build/bench/render_spread --benchmark_min_time=2
// It reads the demo book of the source tree the program was built from.
//
// The plan is transparent over a parent window, as the book's plan is.

#include "bench/QtBenchmarkMain.h"
#include "book/GzipMember.h"
#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "render/PageImages.h"
#include "shell/FileTools.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

const QString Spread = QStringLiteral("spread2");

QString DemoFolder()
{
    return QStringLiteral(QUIRN_SOURCE_DIR "/examples/demo-book/");
}

// A gzip member storing `storedName`, as the book's entries do.
void WriteEntry(const QString& path, const QString& storedName, const QByteArray& text)
{
    const QByteArray name = QFile::encodeName(storedName);
    const std::string member = GzipMember(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
        std::string_view(name.constData(), static_cast<std::size_t>(name.size())), 6);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(member.data(), static_cast<qint64>(member.size())) != static_cast<qint64>(member.size()))
        throw std::runtime_error("cannot write the entry");
}

QByteArray DemoScript()
{
    QFile script(DemoFolder() + Spread + QStringLiteral(".seb"));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo spread is missing");
    return script.readAll();
}

// A working folder holding one spread's script as a gzip entry.
struct Book {
    QTemporaryDir Folder;
    QString Working;
    QStringList Pages{QStringLiteral("cover"), Spread, QStringLiteral("back")};

    explicit Book(const QByteArray& script = DemoScript())
    {
        Working = Folder.path() + QLatin1Char('/');
        WriteEntry(Working + Spread + QStringLiteral(".ebp"), Spread + QStringLiteral(".seb"), script);
    }
};

// A photo-like picture: smooth colour fields with fine detail, so that it
// compresses as a photo does rather than as a flat fill.
QByteArray JpegPicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = (x + seed * 37) / 97.0;
            const double v = (y + seed * 11) / 61.0;
            const int detail = ((x * 7 + y * 13 + seed) * 2654435761u >> 28) & 15;
            row[x] = qRgb(int(120 + 90 * std::sin(u) + detail), int(110 + 80 * std::cos(v + u / 3) + detail),
                int(128 + 100 * std::sin(v * 1.7 - u) - detail));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 85))
        throw std::runtime_error("cannot write a JPEG");
    return bytes;
}

// A 1,200 x 800 spread: the JPEG background at its own size, then 20 small
// JPEG pictures in four rows of five, each stretched to its box.
QByteArray PictureSpreadScript()
{
    QByteArray script = "Scale 1200,800\nNewLayer Default,1,0\n";
    script += "StandardPicture Background,JPEG,0," + JpegPicture(1200, 800, 0).toHex().toUpper() + "\n";
    for (int i = 1; i <= 20; ++i)
        script += "StandardPicture Small" + QByteArray::number(i) + ",JPEG,0,"
            + JpegPicture(120, 90, i).toHex().toUpper() + "\n";
    script += "Object Picture\n  X1=0\n  Y1=0\n  X2=1200\n  Y2=800\n  Graphic=%Background%\nEnd\n";
    for (int i = 0; i < 20; ++i) {
        const int x = 60 + (i % 5) * 220;
        const int y = 60 + (i / 5) * 180;
        script += "Object Picture\n  Name=Hint Ballon " + QByteArray::number(i) + "\n  X1=" + QByteArray::number(x)
            + "\n  Y1=" + QByteArray::number(y) + "\n  X2=" + QByteArray::number(x + 160)
            + "\n  Y2=" + QByteArray::number(y + 120) + "\n  Graphic=%Small" + QByteArray::number(i + 1) + "%\nEnd\n";
    }
    return script;
}

// Renders spread 1 of `book` into its halves again and again, the plan
// transparent at `planRect` over a window of `windowSize`, as the reader does.
void RenderRepeatedly(benchmark::State& state, const Book& book, QSize windowSize, QRect planRect)
{
    QWidget window;
    window.resize(windowSize);
    TCorvanPlan plan(&window);
    plan.setGeometry(planRect);
    plan.SetTransparent(true);
    const SpreadSource source{
        [&](const QString& name) { ExpandEntry(book.Working, name); }, plan, book.Working, book.Pages};
    TBitmap scratch;
    TBitmap left(planRect.width() / 2, planRect.height());
    TBitmap right(planRect.width() / 2, planRect.height());
    for (auto _ : state) {
        RenderSpread(source, scratch, 1, clGray, left, right);
        benchmark::DoNotOptimize(left.ScanLine(0));
    }
}

void RenderDemoSpread(benchmark::State& state)
{
    const Book book;
    RenderRepeatedly(state, book, QSize(1024, 767), QRect(112, 83, 800, 600));
}
BENCHMARK(RenderDemoSpread)->Unit(benchmark::kMillisecond);

void RenderPictureSpread(benchmark::State& state)
{
    const Book book(PictureSpreadScript());
    RenderRepeatedly(state, book, QSize(1600, 1000), QRect(200, 100, 1200, 800));
}
BENCHMARK(RenderPictureSpread)->Unit(benchmark::kMillisecond);

void PaintAndSplitInMemory(benchmark::State& state)
{
    Book book;
    ExpandEntry(book.Working, Spread);
    QWidget window;
    window.resize(1024, 767);
    TCorvanPlan plan(&window);
    plan.setGeometry(112, 83, 800, 600);
    plan.SetTransparent(true);
    plan.LoadFromFile(book.Working + Spread + QStringLiteral(".seb"));
    TBitmap left(400, 600);
    TBitmap right(400, 600);
    for (auto _ : state) {
        const auto spread = plan.RenderToBitmap();
        SplitSpread(*spread, 1, 3, clGray, left, right);
        benchmark::DoNotOptimize(left.ScanLine(0));
    }
}
BENCHMARK(PaintAndSplitInMemory)->Unit(benchmark::kMillisecond);

// The parts of a render that touch files, one at a time.
void ExpandOnly(benchmark::State& state)
{
    Book book;
    for (auto _ : state)
        ExpandEntry(book.Working, Spread);
}
BENCHMARK(ExpandOnly)->Unit(benchmark::kMillisecond);

void BmpRoundTrip(benchmark::State& state)
{
    Book book;
    TBitmap spread(800, 600);
    TBitmap scratch;
    const QString file = book.Working + QStringLiteral("0.bmp");
    for (auto _ : state) {
        spread.SaveToFile(file);
        scratch.LoadFromFile(file);
        QFile::remove(file);
    }
}
BENCHMARK(BmpRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
