#pragma once
// A sound played from a file without blocking the caller.

#include "platform/Types.h"

#include <memory>
#include <string>

namespace platform {

class Sound {
public:
    // None when the file holds no readable audio.
    static std::shared_ptr<Sound> initWithContentsOfFileByReference(const std::string& path, BOOL byReference);

    virtual ~Sound() = default;
    // Begins playback and returns at once; whether it began. Dropping the
    // last reference to a playing sound does not cut it short.
    virtual BOOL play() = 0;
    virtual BOOL isPlaying() const = 0;
    // Whether a playback was stopped.
    virtual BOOL stop() = 0;
};

class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    virtual std::shared_ptr<Sound> soundWithContentsOfFile(const std::string& path, BOOL byReference) = 0;
};

} // namespace platform
