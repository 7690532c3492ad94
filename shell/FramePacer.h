#pragma once
// Spaces the frames of an automatic turn one display refresh apart, so that a
// turn of N frames lasts about N refreshes on any machine. It waits by
// sleeping, never by running the event loop: no input or timer is handled in
// the middle of a turn.

#include <chrono>
#include <functional>

class TFramePacer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<void(std::chrono::steady_clock::duration)>;

    // The interval of a display refreshing `hertz` times a second; 60 when
    // the rate is unknown or not believable.
    static std::chrono::steady_clock::duration RefreshInterval(double hertz);

    // Make it as the turn starts: the frames are timed from here.
    explicit TFramePacer(std::chrono::steady_clock::duration interval, Clock clock = {}, Sleep sleep = {});

    // Call when a frame has been shown: returns when the next one is due.
    // The k-th frame's interval ends k intervals after the start, so a turn
    // of N frames lasts N intervals from its start whatever its first frame
    // costs (one drawn into buffers the book gave back at rest, say), and a
    // late frame does not make the ones after it wait longer.
    void FrameShown();

private:
    std::chrono::steady_clock::duration FInterval;
    Clock FClock;
    Sleep FSleep;
    int FFrames = 0;
    std::chrono::steady_clock::time_point FStart;
};
