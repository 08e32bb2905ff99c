/*
 * Serves libav's reads, writes and seeks with pread and pwrite on one descriptor. openDescriptorIO
 * gives the context a heap-allocated Descriptor as its opaque pointer; libav hands that back to
 * the callbacks, which advance the position kept there. closeDescriptorIO must come last, since
 * its flush still writes through them.
 */
#include "platform/linux/audio/DescriptorIO.h"

#include "platform/linux/audio/FFmpegStatus.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstdint>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::linux_audio {

namespace {

constexpr int kBufferSize = 64 * 1024;

// Each context keeps its own position, so that several readers of one file
// (a sound played again while it still plays) never move each other.
struct Descriptor {
    int fd = -1;
    std::int64_t position = 0;
    // A file being read is taken at the length it had when opened (the
    // demuxer asks for it at every box; a recording still being written is
    // read as far as it was then).
    std::int64_t size = -1;
};

Descriptor& descriptorOf(void* opaque) { return *static_cast<Descriptor*>(opaque); }

int readPacket(void* opaque, std::uint8_t* buffer, int size)
{
    Descriptor& file = descriptorOf(opaque);
    for (;;) {
        // pread takes the position as an argument and leaves the descriptor's own offset alone. A
        // short read is a valid answer, but zero bytes must become AVERROR_EOF, by which libav
        // knows the end.
        ssize_t got = ::pread(file.fd, buffer, std::size_t(size), off_t(file.position));
        if (got > 0) {
            file.position += got;
            return int(got);
        }
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int writePacket(void* opaque, std::uint8_t* buffer, int size)
{
    Descriptor& file = descriptorOf(opaque);
    int written = 0;
    // pwrite may take less than asked: if it stores 40000 of 65536 bytes, the next turn offers the
    // other 25536 at the advanced position. A result of zero sets no errno, so it is reported as
    // EIO.
    while (written < size) {
        ssize_t put = ::pwrite(file.fd, buffer + written, std::size_t(size - written), off_t(file.position));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return AVERROR(put < 0 ? errno : EIO);
        written += int(put);
        file.position += put;
    }
    return written;
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence)
{
    Descriptor& file = descriptorOf(opaque);
    std::int64_t size = file.size;
    // With no recorded length, as when writing, the file is measured afresh each time, because it
    // may have grown.
    if (size < 0 && ((whence & AVSEEK_SIZE) || (whence & ~AVSEEK_FORCE) == SEEK_END)) {
        struct stat info;
        if (::fstat(file.fd, &info) != 0)
            return AVERROR(errno);
        size = std::int64_t(info.st_size);
    }
    // A size query is not a move, so it returns before the position is touched.
    if (whence & AVSEEK_SIZE)
        return size;
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = file.position + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // With a size of 1000, offset -8 from the end gives 992, while -1001 fails and leaves the
    // position as it was.
    if (target < 0)
        return AVERROR(EINVAL);
    file.position = target;
    return target;
}

} // namespace

Result<AVIOContext*> openDescriptorIO(int fd, DescriptorDirection direction)
{
    auto* file = new (std::nothrow) Descriptor {fd, 0, -1};
    struct stat info;
    if (file && direction == DescriptorDirection::read && ::fstat(fd, &info) == 0)
        file->size = std::int64_t(info.st_size);
    // Each step runs only if the one before succeeded, so a null context stands for any failed
    // allocation; av_free and delete both accept null.
    auto* buffer = file ? static_cast<unsigned char*>(av_malloc(kBufferSize)) : nullptr;
    const bool writing = direction == DescriptorDirection::write;
    AVIOContext* context = buffer ? avio_alloc_context(buffer, kBufferSize, writing ? 1 : 0, file,
                               writing ? nullptr : readPacket, writing ? writePacket : nullptr, seekTo)
                                  : nullptr;
    if (!context) {
        av_free(buffer);
        delete file;
        ::close(fd);
        return Failure {"out of memory"};
    }
    return context;
}

Result<void> closeDescriptorIO(AVIOContext** context)
{
    if (!*context)
        return {};
    AVIOContext* io = *context;
    Result<void> closed;
    if (io->write_flag) {
        avio_flush(io);
        // The context's error also keeps a failure from an earlier write, not just from this
        // flush.
        if (io->error != 0)
            closed = Failure {"cannot write the file: " + describeFFmpegStatus(io->error)};
    }
    Descriptor* file = &descriptorOf(io->opaque);
    // A close failure is reported only if the flush had none, so the first cause is kept.
    if (::close(file->fd) != 0 && closed)
        closed = Failure::fromErrno("cannot close the file");
    delete file;
    // libav may have replaced the buffer allocated at opening, so the one the context holds now is
    // freed.
    av_freep(&io->buffer);
    avio_context_free(context);
    return closed;
}

} // namespace platform::linux_audio
