/*
 * Frames are timed from construction; the clock and the sleep default to steady_clock::now and
 * this_thread::sleep_for.
 */
#include "shell/FramePacer.h"

#include <thread>

using std::chrono::steady_clock;

steady_clock::duration TFramePacer::RefreshInterval(double hertz)
{
    // The negated test also rejects NaN; 0, an unknown rate, gives 1/60 s.
    if (!(hertz >= 20.0 && hertz <= 500.0))
        hertz = 60.0;
    return std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(1.0 / hertz));
}

TFramePacer::TFramePacer(steady_clock::duration interval, Clock clock, Sleep sleep)
    : FInterval(interval), FClock(clock ? std::move(clock) : Clock([] { return steady_clock::now(); })),
      FSleep(sleep ? std::move(sleep) : Sleep([](steady_clock::duration d) { std::this_thread::sleep_for(d); })),
      FStart(FClock())
{
}

void TFramePacer::FrameShown()
{
    const steady_clock::time_point now = FClock();
    ++FFrames;
    // With 16 ms frames the third is due 48 ms after the start: at 40 ms it sleeps 8 ms, at 55 ms
    // not at all.
    const steady_clock::time_point due = FStart + FFrames * FInterval;
    if (due > now)
        FSleep(due - now);
}
