// Pacing of automatic turns on an injected clock: no test sleeps.

#include "shell/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using std::chrono::steady_clock;

namespace {

// A clock that moves only when the pacer sleeps or a frame takes time to draw.
struct FakeTime {
    steady_clock::time_point Now{};
    std::vector<steady_clock::duration> Sleeps;

    TFramePacer Pacer(steady_clock::duration interval)
    {
        return TFramePacer(
            interval, [this] { return Now; },
            [this](steady_clock::duration d) {
                Sleeps.push_back(d);
                Now += d;
            });
    }
};

}  // namespace

TEST(FramePacer, ATurnOfNFramesLastsNIntervalsFromItsStart)
{
    struct Case {
        const char* name;
        int frames;
        steady_clock::duration first;  // the time the first frame takes to draw
        steady_clock::duration drawing;  // the time each later frame takes
    };
    const Case cases[] = {
        {"Fast, drawn at once", 10, 0ms, 0ms},
        {"Medium, quick frames", 22, 5ms, 5ms},
        {"Slow, quick frames", 50, 3ms, 3ms},
        // Buffers taken again after a rest: the later frames make up for it.
        {"Fast, a slow first frame", 10, 30ms, 5ms},
    };
    for (const Case& c : cases) {
        FakeTime time;
        const steady_clock::time_point start = time.Now;
        TFramePacer pacer = time.Pacer(16ms);
        for (int i = 0; i < c.frames; ++i) {
            time.Now += i == 0 ? c.first : c.drawing;
            pacer.FrameShown();
        }
        EXPECT_EQ(time.Now - start, c.frames * 16ms) << c.name;
    }
}

TEST(FramePacer, ALateFrameIsNotFollowedByLongerWaits)
{
    FakeTime time;
    TFramePacer pacer = time.Pacer(16ms);
    pacer.FrameShown();  // due at 16
    time.Now += 40ms;  // the second frame takes long: shown at 56
    pacer.FrameShown();  // was due at 32: no wait
    pacer.FrameShown();  // due at 48: already past, no wait
    time.Now += 1ms;
    pacer.FrameShown();  // due at 64: waits the 7 ms left
    ASSERT_EQ(time.Sleeps.size(), 2u);
    EXPECT_EQ(time.Sleeps[0], 16ms);
    EXPECT_EQ(time.Sleeps[1], 7ms);
}

TEST(FramePacer, UnbelievableRefreshRatesFallBackToSixtyHertz)
{
    const auto milliseconds
        = [](double hz) { return std::chrono::duration<double, std::milli>(TFramePacer::RefreshInterval(hz)).count(); };
    EXPECT_NEAR(milliseconds(60.0), 16.67, 0.01);
    EXPECT_NEAR(milliseconds(144.0), 6.94, 0.01);
    for (double hz : {0.0, -1.0, 1e9, 5.0})
        EXPECT_EQ(TFramePacer::RefreshInterval(hz), TFramePacer::RefreshInterval(60.0)) << hz;
}
