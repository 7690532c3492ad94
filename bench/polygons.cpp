// Drawing objects of many points onto a spread-sized canvas (1,200 x 800): a
// filled polygon with a gradient and a trace line with an arrowhead on every
// segment.

#include "bench/QtBenchmarkMain.h"
#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObjects.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int SpreadWidth = 1200;
constexpr int SpreadHeight = 800;
constexpr int Vertices = 1000;

// One plan unit per pixel; the object's block without its "End".
QStringList PlanStart(const char* type)
{
    return {QStringLiteral("Scale %1,%2").arg(SpreadWidth).arg(SpreadHeight),
        QStringLiteral("Object %1").arg(QString::fromLatin1(type)), QStringLiteral("PointCount=%1").arg(Vertices)};
}

void AddPoint(QStringList& lines, int n, int x, int y)
{
    lines << QStringLiteral("X%1=%2").arg(n).arg(x) << QStringLiteral("Y%1=%2").arg(n).arg(y);
}

// A star of 500 spikes `depth` pixels deep spanning most of the canvas: a
// shallow outline crosses each row twice, deep spikes cross it many times.
QStringList GradientPolygon(int depth)
{
    QStringList lines = PlanStart("Polygon");
    for (int i = 0; i < Vertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / Vertices;
        const double radius = i % 2 == 0 ? 390 : 390 - depth;
        AddPoint(lines, i + 1, 600 + static_cast<int>(radius * 1.5 * std::cos(angle)),
            400 + static_cast<int>(radius * std::sin(angle)));
    }
    lines << QStringLiteral("GradientActive=1") << QStringLiteral("GradientStartColor=Red")
          << QStringLiteral("GradientEndColor=Blue") << QStringLiteral("End");
    return lines;
}

// A zigzag route over the canvas, every segment long enough for its arrowhead.
QStringList LongTraceLine()
{
    QStringList lines = PlanStart("TraceLine");
    for (int i = 0; i < Vertices; ++i) {
        const int row = i / 50;
        const int column = i % 50;
        AddPoint(lines, i + 1, 20 + column * 23, 20 + row * 38 + (column % 2) * 19);
    }
    lines << QStringLiteral("End");
    return lines;
}

void DrawObject(benchmark::State& state, const QStringList& script)
{
    TCorvanPlan plan;
    plan.resize(SpreadWidth, SpreadHeight);
    plan.SetPlanStrings(script);
    TPlanObject& object = plan.Layers()[0].Objects(0);
    TBitmap bitmap(SpreadWidth, SpreadHeight);
    for (auto _ : state) {
        object.Draw(bitmap.Canvas(), SpreadWidth, SpreadHeight);
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}

void DrawGradientPolygon(benchmark::State& state)
{
    DrawObject(state, GradientPolygon(static_cast<int>(state.range(0))));
}
BENCHMARK(DrawGradientPolygon)->ArgName("depth")->Arg(10)->Arg(90)->Unit(benchmark::kMillisecond);

void DrawTraceLine(benchmark::State& state)
{
    DrawObject(state, LongTraceLine());
}
BENCHMARK(DrawTraceLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
