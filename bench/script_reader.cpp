// Reading a plan script of many object blocks, as a large page would be.
// Reported as property lines per second (the lines handed to objects and read
// by their ApplyProperties); the script's other lines come along.

#include "bench/QtBenchmarkMain.h"
#include "plan/CorvanPlan.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int PropertyLinesPerBlock = 9;

QStringList MakeScript(int blocks)
{
    QStringList lines{QStringLiteral("Scale 1200,800"), QStringLiteral("SetPenColor White"),
        QStringLiteral("SetBrushColor Black"), QStringLiteral("SetLineWidth 1"), QStringLiteral("NewLayer Default,1,0"),
        QStringLiteral("NewLayer Top,1,0")};
    lines.reserve(lines.size() + blocks * (PropertyLinesPerBlock + 2));
    static const QString types[] = {QStringLiteral("Box"), QStringLiteral("Line"), QStringLiteral("Ellipse")};
    for (int i = 0; i < blocks; ++i) {
        lines.append(QStringLiteral("Object ") + types[i % 3]);
        lines.append(QStringLiteral("  Name=shape%1").arg(i));
        lines.append(QStringLiteral("  Layer=%1").arg(i % 2));
        lines.append(QStringLiteral("  PenColor=Red"));
        lines.append(QStringLiteral("  PenWidth=2"));
        lines.append(QStringLiteral("  BrushStyle=0"));
        lines.append(QStringLiteral("  X1=%1").arg(i % 1200));
        lines.append(QStringLiteral("  Y1=%1").arg(i % 800));
        lines.append(QStringLiteral("  X2=%1").arg(i % 1200 + 40));
        lines.append(QStringLiteral("  Y2=%1").arg(i % 800 + 30));
        lines.append(QStringLiteral("End"));
    }
    return lines;
}

void ReadScript(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const QStringList script = MakeScript(blocks);
    TCorvanPlan plan;
    for (auto _ : state) {
        plan.ParseScript(script);
        state.PauseTiming();
        plan.Clear();  // deleting the objects is not reading
        state.ResumeTiming();
    }
    const double propertyLines = double(blocks) * PropertyLinesPerBlock;
    state.counters["property_lines_per_second"]
        = benchmark::Counter(propertyLines * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["script_lines"] = double(script.size());
}
BENCHMARK(ReadScript)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
