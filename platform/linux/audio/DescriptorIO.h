#pragma once
// libav's byte I/O over a file descriptor that we opened ourselves, so that
// libav opens no path of its own (no protocol, no link, no other file).

#include "platform/Result.h"

struct AVIOContext;

namespace platform::linux_audio {

enum class DescriptorDirection { read, write };

// Takes FD over: closed by closeDescriptorIO. Fails only when out of memory
// (FD is closed then too).
Result<AVIOContext*> openDescriptorIO(int fd, DescriptorDirection direction);
// Flushes a writing context; closes FD and frees the context, whatever
// failed. Why the flush or the close failed, if one did.
Result<void> closeDescriptorIO(AVIOContext** context);

} // namespace platform::linux_audio
