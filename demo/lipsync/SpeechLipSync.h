#pragma once
// Lip-sync codes from speech: how far the mouth is open in each frame of the movie,
// from the loudness of the sound in that frame.
#include <cstdint>
#include <vector>

#include "WavFile.h"
#include "platform/Result.h"

namespace demo {

// Frames quieter than this (RMS, dB below full scale) keep the mouth shut: breath and the
// room's noise in a recording, the tail of a synthesised word.
constexpr double kMouthShutBelowDb = -45.0;
// The widest opening; codes run 0 (shut) to this. Courses step through them one a frame.
constexpr int kWidestMouth = 9;
constexpr int kMostFramesPerSecond = 120;

// One code per frame of 1/framesPerSecond s, from the sound's start; the last frame may be
// partial. Each frame's RMS level maps linearly, between kMouthShutBelowDb (code 1) and
// the loudest frame of the sound (kWidestMouth), onto the openings; quieter frames give 0.
// Fails on a frame rate out of range or a sound too long for a lip-sync file.
platform::Result<std::vector<std::uint8_t>> lipSyncCodesFromSound(const Sound& sound, int framesPerSecond);

// The same codes straight from a WAV file's frames: a sound too long for a
// lip-sync file is refused before a sample is read, and none is kept (a
// file's sound decoded whole takes four bytes a frame, five times an 8-bit
// file's size).
platform::Result<std::vector<std::uint8_t>> lipSyncCodesFromWav(const WavLayout& layout, int framesPerSecond);

} // namespace demo
