// Hex text of pictures: a picture line of a plan script can be tens of megabytes.
// The decoding bench reads a 20 MiB line (20 MiB of hex digits, 10 MiB of picture
// data); bytes/s counts the line's characters, as they stand in the script file.

#include "plan/PlanUtils.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr qsizetype LineChars = 20 * 1024 * 1024;

QByteArray RandomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    std::mt19937 random(1);
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

void BM_HexToStream20MiBLine(benchmark::State& state)
{
    const QString line = StreamToHex(RandomBytes(LineChars / 2));
    QByteArray stream;
    for (auto _ : state) {
        HexToStream(line, stream);
        benchmark::DoNotOptimize(stream.constData());
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_HexToStream20MiBLine)->Unit(benchmark::kMillisecond);

void BM_StreamToHex10MiBPicture(benchmark::State& state)
{
    const QByteArray picture = RandomBytes(LineChars / 2);
    for (auto _ : state) {
        QString line = StreamToHex(picture);
        benchmark::DoNotOptimize(line.constData());
    }
    state.SetBytesProcessed(state.iterations() * LineChars);
}
BENCHMARK(BM_StreamToHex10MiBPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
