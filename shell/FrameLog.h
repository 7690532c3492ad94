#pragma once
// A timing log for measuring the reader from outside: when the environment
// variable QUIRN_FRAME_LOG names a file, each noted event is appended to it as
// "EVENT NANOSECONDS" on the monotonic clock. Without it nothing is written.

// Notes `event` (a word without spaces).
void NoteFrameEvent(const char* event);
