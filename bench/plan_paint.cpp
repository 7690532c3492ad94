// Painting a dense spread (1,200 x 800 units: 2,000 shapes and 200 text boxes)
// into a bitmap of the same size.
//
//   plan_paint [benchmark options]
//   plan_paint --write-drawing DIR   writes DIR/dense.seb and DIR/dense.svg, the
//                                    same drawing for plan-render and rsvg-convert
//                                    (bench/plan_paint.sh compares the two).

#include "bench/DenseDrawing.h"
#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

bool WriteLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1()) > 0;
}

void RenderDenseSpread(benchmark::State& state)
{
    TCorvanPlan plan;
    plan.SetReadOnly(true);
    plan.SetPlanStrings(MakeDenseDrawing().Script);
    plan.resize(DenseDrawingWidth, DenseDrawingHeight);
    for (auto _ : state) {
        const auto bitmap = plan.RenderToBitmap();
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
    state.counters["objects"] = plan.Layers()[0].Count();
}
BENCHMARK(RenderDenseSpread)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-drawing") == 0) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        const DenseDrawing drawing = MakeDenseDrawing();
        if (!WriteLines(dir.filePath(QStringLiteral("dense.seb")), drawing.Script)
            || !WriteLines(dir.filePath(QStringLiteral("dense.svg")), drawing.Svg)) {
            std::fprintf(stderr, "Cannot write the drawing into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
