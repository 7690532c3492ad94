// Rendering one spread of the demo book into its two half-page images, as a
// page turn does: expand the gzip entry, parse the script, paint the plan,
// write "0.bmp", read it back and split it. A second case paints and splits
// in memory, to show what the file round trip and the expansion cost.
//
//   build/bench/render_spread --benchmark_min_time=2
// It reads the demo book of the source tree the program was built from.
//
// The plan is transparent over a parent window, as the book's plan is.

#include "bench/QtBenchmarkMain.h"
#include "book/GzipMember.h"
#include "plan/CorvanPlan.h"
#include "platform/Bitmap.h"
#include "platform/Colors.h"
#include "render/PageImages.h"
#include "shell/FileTools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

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
                                          std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                                          6);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(member.data(), static_cast<qint64>(member.size())) != static_cast<qint64>(member.size()))
        throw std::runtime_error("cannot write the entry");
}

// A working folder holding the demo spread as a gzip entry.
struct Book {
    QTemporaryDir Folder;
    QString Working;
    QStringList Pages{QStringLiteral("cover"), Spread, QStringLiteral("back")};

    Book()
    {
        Working = Folder.path() + QLatin1Char('/');
        QFile script(DemoFolder() + Spread + QStringLiteral(".seb"));
        if (!script.open(QIODevice::ReadOnly))
            throw std::runtime_error("the demo spread is missing");
        const QByteArray text = script.readAll();
        WriteEntry(Working + Spread + QStringLiteral(".ebp"), Spread + QStringLiteral(".seb"), text);
    }
};

void RenderDemoSpread(benchmark::State& state)
{
    Book book;
    QWidget window;
    window.resize(1024, 767);
    TCorvanPlan plan(&window);
    plan.setGeometry(112, 83, 800, 600);
    plan.SetTransparent(true);
    const SpreadSource source{[&](const QString& name) { ExpandEntry(book.Working, name); }, plan, book.Working,
                              book.Pages};
    TBitmap scratch;
    TBitmap left(400, 600);
    TBitmap right(400, 600);
    for (auto _ : state) {
        RenderSpread(source, scratch, 1, clGray, left, right);
        benchmark::DoNotOptimize(left.ScanLine(0));
    }
}
BENCHMARK(RenderDemoSpread)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
