// Writing the dense spread's render (1,200 x 800) as a PNG file into memory:
// Qt's PNG writer beside the developer programs' own (`WritePng`), with the
// size of what each wrote. `WritePng` uses every core; its CPU time counts
// only the calling thread, so compare the wall times.

#include "bench/DenseDrawing.h"
#include "bench/QtBenchmarkMain.h"
#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"
#include "platform/images/PngFile.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

QImage DenseRender()
{
    TCorvanPlan plan;
    plan.SetReadOnly(true);
    plan.SetPlanStrings(MakeDenseDrawing().Script);
    plan.resize(DenseDrawingWidth, DenseDrawingHeight);
    return plan.RenderToBitmap()->Image().copy();
}

void Time(benchmark::State& state, const std::function<bool(const QImage&, QIODevice&)>& write)
{
    const QImage image = DenseRender();
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!write(image, buffer))
            state.SkipWithError("not written");
        size = bytes.size();
    }
    state.counters["KiB"] = static_cast<double>(size) / 1024.0;
}

void WriteDensePngWithQt(benchmark::State& state)
{
    Time(state, [](const QImage& image, QIODevice& device) { return QImageWriter(&device, "png").write(image); });
}
BENCHMARK(WriteDensePngWithQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteDensePng(benchmark::State& state)
{
    Time(state, [](const QImage& image, QIODevice& device) { return WritePng(image, device); });
}
BENCHMARK(WriteDensePng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
