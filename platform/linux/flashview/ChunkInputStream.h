#pragma once
// A GInputStream over a chunk queue, for the web engine to read a response
// as the delegate fills it, and the wait that keeps the main loop turning
// while the delegate is ahead of the reader.

#include "platform/linux/flashview/ChunkQueue.h"

#include <gio/gio.h>

#include <chrono>

namespace platform::linux_flashview {

// A new stream (owned by the caller) reading QUEUE, which it retains. It
// reads what is queued, then the end of the body once the queue is complete,
// or an error (G_IO_ERROR_PARTIAL_INPUT) once it has failed. Closing or
// dropping the stream, or cancelling a read, abandons the queue.
GInputStream* chunkInputStreamNew(ChunkQueue& queue);

// How long the delegate waits for a reader that takes nothing at all.
constexpr std::chrono::milliseconds kReaderStallLimit {30000};

// Turns the default main context until QUEUE has room or has been abandoned.
// A reader that takes nothing for STALL LIMIT has left without saying so:
// the queue then fails and is abandoned, and false is returned.
bool turnMainLoopUntilRoom(ChunkQueue& queue, std::chrono::milliseconds stallLimit = kReaderStallLimit);

} // namespace platform::linux_flashview
