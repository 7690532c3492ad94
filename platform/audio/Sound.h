#pragma once
// Short sound effects: a WAV file played asynchronously by file name on one
// channel, replacing whatever that channel still plays. Audio is opened on the
// first call; a machine without a usable audio device stays silent.

#include <QString>

// Starts playing the WAV file and returns at once. Answers false, without
// reporting anything, when no audio device could be opened or the file cannot
// be read as a WAV sound; the sound is then skipped.
bool PlayWaveFile(const QString& FileName);

// Whether the effect channel is still playing.
[[nodiscard]] bool WavePlaying();

// Stops the effect, frees it and closes audio again if this service opened
// it. Playing again reopens it.
void CloseWaveSound();
