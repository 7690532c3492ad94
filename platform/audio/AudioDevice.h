#pragma once
// The one audio output that sound effects and music share. Each service holds
// a claim while it uses the mixer; the device opens with the first claim and
// closes with the last, so closing one never silences the other.

#include <QString>

// Claims the device, opening it if no one holds it. Answers false, holding no
// claim, when no audio device can be opened; AudioDeviceError() then says why.
bool ClaimAudioDevice();
// Gives back one claim; the last one closes the device.
void ReleaseAudioDevice();
// Loads the audio libraries ahead of the first claim, so that the first
// sound does not wait for them; opens nothing.
void PrepareAudioDevice();
// Why the last claim failed.
[[nodiscard]] QString AudioDeviceError();
