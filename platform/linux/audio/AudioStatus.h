#pragma once
// The statuses this backend answers with, beyond those every backend shares.
// Four-character codes, so that the recorder's status lines name the cause.

#include "platform/AudioToolbox.h"

namespace platform::linux_audio::status {

constexpr OSStatus kNoServer = OSStatus(fourCharCode("stop")); // the sound server cannot be reached
constexpr OSStatus kNoDevice = OSStatus(fourCharCode("!dev")); // no such input device
constexpr OSStatus kUnknownProperty = OSStatus(fourCharCode("who?")); // property, scope or element not handled
constexpr OSStatus kBadPropertySize = OSStatus(fourCharCode("!siz"));
constexpr OSStatus kBadPropertyValue = OSStatus(fourCharCode("!val"));
constexpr OSStatus kWrongState = OSStatus(fourCharCode("!ord")); // too early or too late for this call
constexpr OSStatus kNoInput = OSStatus(fourCharCode("!inp")); // the unit's input is not enabled
constexpr OSStatus kCaptureFailed = OSStatus(fourCharCode("!cap")); // the server refused the capture stream
constexpr OSStatus kUnsupportedFormat = OSStatus(fourCharCode("fmt?"));
constexpr OSStatus kUnsupportedFileType = OSStatus(fourCharCode("typ?"));
constexpr OSStatus kNoPermission = OSStatus(fourCharCode("prm?"));
constexpr OSStatus kFileNotCreated = OSStatus(fourCharCode("!crt"));
constexpr OSStatus kWriteFailed = OSStatus(fourCharCode("!wrt"));
// The audio layer's module could not be opened (its failure is in the log).
constexpr OSStatus kNoAudioModule = OSStatus(fourCharCode("!mod"));
// The writer fell two seconds behind: the frames that did not fit are lost.
constexpr OSStatus kQueueFull = OSStatus(fourCharCode("full"));

} // namespace platform::linux_audio::status
