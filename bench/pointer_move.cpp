// A pointer move over a dense spread (1,200 x 800 units: 2,000 shapes and 200
// text boxes, one unit per pixel): the Qt move event, the hit test of the
// current layer and the enter, move and leave bookkeeping with the host's
// handlers assigned, as the book has them. Beside it, a plain loop over the
// same objects' bounds: the least any hit test of every object costs.

#include "bench/DenseDrawing.h"
#include "bench/QtBenchmarkMain.h"
#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObject.h"
#include "platform/drawing/Rect.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The book's plan: read-only, showing the dense page at its own size.
void LoadDensePage(TCorvanPlan& plan)
{
    plan.SetReadOnly(true);
    plan.resize(DenseDrawingWidth, DenseDrawingHeight);
    plan.SetPlanStrings(MakeDenseDrawing().Script);
}

// A fixed walk over the page, so every run sees the same hits and misses.
std::vector<QPoint> PointerPath()
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> x(0, DenseDrawingWidth - 1);
    std::uniform_int_distribution<int> y(0, DenseDrawingHeight - 1);
    std::vector<QPoint> path(1024);
    for (QPoint& p : path)
        p = QPoint(x(random), y(random));
    return path;
}

void PointerMove(benchmark::State& state)
{
    TCorvanPlan plan;
    LoadDensePage(plan);
    int notifications = 0;
    plan.OnObjectMouseEnter = [&](TCorvanPlan&, TPlanObject&) { ++notifications; };
    plan.OnObjectMouseLeave = [&](TCorvanPlan&, TPlanObject&) { ++notifications; };
    plan.OnObjectMouseMove = [&](TCorvanPlan&, TPlanObject&) { ++notifications; };
    const std::vector<QPoint> path = PointerPath();
    std::size_t step = 0;
    for (auto _ : state) {
        const QPointF p(path[step++ % path.size()]);
        QMouseEvent event(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plan, &event);
    }
    benchmark::DoNotOptimize(notifications);
    state.counters["objects"] = plan.Layers()[0].Count();
}
BENCHMARK(PointerMove)->Unit(benchmark::kMicrosecond);

void BoundsLoop(benchmark::State& state)
{
    TCorvanPlan plan;
    LoadDensePage(plan);
    const TPlanLayer& layer = plan.Layers()[0];
    const std::vector<QPoint> path = PointerPath();
    std::size_t step = 0;
    for (auto _ : state) {
        const QPoint p = path[step++ % path.size()];
        const TPlanObject* found = nullptr;
        for (int i = layer.Count() - 1; i >= 0 && !found; --i) {
            const TRect r = layer.Objects(i).GetBounds();
            if (r.Left <= p.x() && p.x() <= r.Right && r.Top <= p.y() && p.y() <= r.Bottom)
                found = &layer.Objects(i);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BoundsLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
