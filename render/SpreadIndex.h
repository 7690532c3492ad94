#pragma once

// Moving through the book's spreads, which wrap around: the neighbour of the
// back cover is the front cover. PageCount > 0.

// How the current spread was reached.
enum class SpreadMove {
    StartOrJump = 0,
    Backward = 1,  // one spread
    Forward = 2,  // one spread
};

[[nodiscard]] constexpr int NextSpreadIndex(int index, int pageCount)
{
    return index + 1 >= pageCount ? 0 : index + 1;
}

[[nodiscard]] constexpr int PrevSpreadIndex(int index, int pageCount)
{
    return index - 1 < 0 ? pageCount - 1 : index - 1;
}
