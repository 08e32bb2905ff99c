#pragma once
// libav's byte I/O over a file descriptor that we opened ourselves, so that
// libav opens no path of its own (no protocol, no link, no other file).

struct AVIOContext;

namespace platform::linux_audio {

enum class DescriptorDirection { read, write };

// Takes FD over: closed by closeDescriptorIO. None when out of memory (FD is
// closed then too).
AVIOContext* openDescriptorIO(int fd, DescriptorDirection direction);
// Flushes a writing context; closes FD and frees the context. Whether the
// flush and the close succeeded.
bool closeDescriptorIO(AVIOContext** context);

} // namespace platform::linux_audio
