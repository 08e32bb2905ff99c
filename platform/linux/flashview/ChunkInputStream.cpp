/*
 * Wraps a ChunkQueue in a GInputStream subclass, so that GIO code can read what a producer pushes.
 * Both kinds of read ask readQueued(); an asynchronous one that finds nothing is parked in the
 * stream, and the queue's readable handler settles it later through onReadable(). Closing,
 * cancelling or finalizing the stream abandons the queue. turnMainLoopUntilRoom() serves the
 * producer, running the main loop so that reads can drain the queue. Nothing here takes a lock, so
 * stream and queue must stay on one thread.
 */
#include "platform/linux/flashview/ChunkInputStream.h"

namespace platform::linux_flashview {

namespace {

// GObject casts between an instance and its parent, so parent must come first. New instances are
// zeroed, so they start with no pending read and no cancellable.
struct ChunkInputStream {
    GInputStream parent;
    ChunkQueue* queue;
    // The one read waiting for bytes, with its buffer.
    GTask* pending;
    void* pendingBuffer;
    gsize pendingCount;
    GCancellable* cancellable;
    gulong cancelledHandler;
};

struct ChunkInputStreamClass {
    GInputStreamClass parentClass;
};

GObjectClass* parentClass = nullptr;

GType chunkInputStreamType();

ChunkInputStream* chunkInputStream(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, chunkInputStreamType(), ChunkInputStream);
}

// What a read gets now: bytes, the end (0), an error (-1), or nothing yet
// (-2, the read waits).
constexpr gssize kNothingYet = -2;

gssize readQueued(ChunkInputStream* self, void* buffer, gsize count, GError** error)
{
    ChunkQueue& queue = *self->queue;
    // An abandoned queue that was never completed gives an error, or the reader would take a cut
    // body for a whole one.
    if (queue.isAbandoned() && queue.end() != ChunkQueue::End::Complete) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT,
            "the movie's bytes ended before their announced length");
        return -1;
    }
    // Queued bytes go out before an end or a failure is told: with 300 bytes queued on a failed
    // queue and no window, a read of 4096 gets 300 and the next gets the error.
    if (std::size_t read = queue.read(static_cast<std::uint8_t*>(buffer), count))
        return gssize(read);
    if (!queue.isEmpty())
        return kNothingYet; // held back until the consumer catches up
    switch (queue.end()) {
    case ChunkQueue::End::Complete:
        return 0;
    case ChunkQueue::End::Failed:
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT,
            "the movie's bytes ended before their announced length");
        return -1;
    case ChunkQueue::End::Open:
        break;
    }
    return kNothingYet;
}

void returnRead(GTask* task, gssize read, GError* error)
{
    if (read < 0)
        g_task_return_error(task, error);
    else
        g_task_return_int(task, read);
    g_object_unref(task);
}

// The queue has news: the waiting read, if any, takes it.
void onReadable(ChunkInputStream* self)
{
    if (!self->pending)
        return;
    GError* error = nullptr;
    gssize read = readQueued(self, self->pendingBuffer, self->pendingCount, &error);
    if (read == kNothingYet)
        return;
    GTask* task = self->pending;
    // Cleared before the task returns, since its callback may run at once and start the next read,
    // which fills these same fields.
    self->pending = nullptr;
    returnRead(task, read, error);
}

void onCancelled(GCancellable*, gpointer data)
{
    auto* self = static_cast<ChunkInputStream*>(data);
    // fail() wakes a waiting read, but one held back by the window still finds bytes queued and
    // goes on waiting. abandon() empties the queue without calling the handler, so onReadable()
    // runs once more to settle that read.
    self->queue->fail();
    self->queue->abandon();
    onReadable(self);
}

void watchCancellable(ChunkInputStream* self, GCancellable* cancellable)
{
    if (!cancellable || self->cancellable)
        return;
    self->cancellable = G_CANCELLABLE(g_object_ref(cancellable));
    self->cancelledHandler = g_cancellable_connect(cancellable, G_CALLBACK(onCancelled), self, nullptr);
}

gssize chunkInputStreamRead(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error)
{
    gssize read = readQueued(chunkInputStream(stream), buffer, count, error);
    if (read != kNothingYet)
        return read;
    // A blocking read on the thread that fills the queue would never end.
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK, "no bytes yet");
    return -1;
}

void chunkInputStreamReadAsync(GInputStream* stream, void* buffer, gsize count, int priority, GCancellable* cancellable,
    GAsyncReadyCallback callback, gpointer data)
{
    ChunkInputStream* self = chunkInputStream(stream);
    GTask* task = g_task_new(stream, cancellable, callback, data);
    g_task_set_priority(task, priority);
    // Comes before the queue is asked: a cancellable already cancelled runs onCancelled() during
    // the connect, while nothing is pending, and readQueued() then meets the abandoned queue.
    watchCancellable(self, cancellable);
    GError* error = nullptr;
    gssize read = readQueued(self, buffer, count, &error);
    if (read != kNothingYet) {
        returnRead(task, read, error);
        return;
    }
    // One slot is enough, as GInputStream refuses a second operation while one is outstanding. The
    // task holds a reference to the stream, which therefore outlives the wait.
    self->pending = task;
    self->pendingBuffer = buffer;
    self->pendingCount = count;
}

gssize chunkInputStreamReadFinish(GInputStream*, GAsyncResult* result, GError** error)
{
    return g_task_propagate_int(G_TASK(result), error);
}

gboolean chunkInputStreamClose(GInputStream* stream, GCancellable*, GError**)
{
    chunkInputStream(stream)->queue->abandon();
    return TRUE;
}

void chunkInputStreamFinalize(GObject* object)
{
    ChunkInputStream* self = chunkInputStream(object);
    if (self->cancellable) {
        g_cancellable_disconnect(self->cancellable, self->cancelledHandler);
        g_object_unref(self->cancellable);
    }
    // The handler captures the bare stream pointer and the queue may outlive the stream, so the
    // handler must go first.
    self->queue->setReadableHandler(nullptr);
    self->queue->abandon();
    self->queue->release();
    parentClass->finalize(object);
}

void chunkInputStreamClassInit(gpointer klass, gpointer)
{
    parentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = chunkInputStreamFinalize;
    GInputStreamClass* streamClass = G_INPUT_STREAM_CLASS(klass);
    streamClass->read_fn = chunkInputStreamRead;
    streamClass->read_async = chunkInputStreamReadAsync;
    streamClass->read_finish = chunkInputStreamReadFinish;
    streamClass->close_fn = chunkInputStreamClose;
}

GType chunkInputStreamType()
{
    static const GType type = g_type_register_static_simple(G_TYPE_INPUT_STREAM, "GgChunkInputStream",
        sizeof(ChunkInputStreamClass), chunkInputStreamClassInit, sizeof(ChunkInputStream), nullptr, GTypeFlags(0));
    return type;
}

} // namespace

GInputStream* chunkInputStreamNew(ChunkQueue& queue)
{
    auto* self = chunkInputStream(g_object_new(chunkInputStreamType(), nullptr));
    queue.retain();
    self->queue = &queue;
    queue.setReadableHandler([self] { onReadable(self); });
    return G_INPUT_STREAM(self);
}

// The caller needs its own reference to QUEUE, since a turn of the loop may finalize the stream
// and drop the stream's. True also comes back when the reader abandoned the queue; push() then
// discards what it is given.
bool turnMainLoopUntilRoom(ChunkQueue& queue, std::chrono::milliseconds stallLimit)
{
    // A tick wakes the loop to look at the clock when nothing else happens.
    guint tick = g_timeout_add(
        100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    std::uint64_t lastRead = queue.bytesRead();
    gint64 lastProgress = g_get_monotonic_time();
    bool roomMade = true;
    while (!queue.hasRoom() && !queue.isAbandoned()) {
        g_main_context_iteration(nullptr, TRUE);
        const gint64 now = g_get_monotonic_time();
        // Progress is bytes taken, not turns of the loop. The clock counts microseconds, so a
        // limit of 30000 ms is compared as 30000000.
        if (queue.bytesRead() != lastRead) {
            lastRead = queue.bytesRead();
            lastProgress = now;
        } else if (now - lastProgress > gint64(stallLimit.count()) * 1000) {
            queue.fail();
            queue.abandon();
            roomMade = false;
        }
    }
    g_source_remove(tick);
    return roomMade;
}

} // namespace platform::linux_flashview
