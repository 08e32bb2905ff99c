/*
 * Moves audio through a chain of stages: write puts planes into the ring, and the writer thread
 * takes them out in chunks, resamples them, collects the result in a FIFO, cuts that into encoder
 * frames and hands the packets to the muxer. create builds the encoder side and the header, start
 * the resampler side and the thread, so the client format and channel map are set between the two.
 * After joining the thread, finish runs the same stages once more on the calling thread to empty
 * them. A failure while writing is kept in m_failed and stops further writing.
 */
#include "platform/linux/audio/AacFileWriter.h"

#include "platform/linux/audio/DescriptorIO.h"
#include "platform/linux/audio/PrivateFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace platform::linux_audio {

namespace {

std::string describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// For all channels together, in bits per second; it does not grow with the channel count.
constexpr int kBitRate = 128000;
// How often the writer takes what the ring holds: a few device blocks.
constexpr auto kWriterPeriod = std::chrono::milliseconds(10);

} // namespace

// Each failing return destroys the half-built writer. Before the header m_finished is still true,
// so the destructor just releases; after it, the destructor also completes the file.
std::unique_ptr<AacFileWriter> AacFileWriter::create(const std::string& path, int fileRate, int fileChannels,
    std::string* error)
{
    std::unique_ptr<AacFileWriter> writer(new AacFileWriter);
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (fileRate <= 0 || fileChannels <= 0 || fileChannels > 8)
        return fail("unsupported file format");
    // Standard error carries the recorder's status lines; libav's notes
    // (the missing .m4a extension, encoder statistics) do not belong there.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);

    // The muxer is named: the file has no extension to guess it from.
    int status = avformat_alloc_output_context2(&writer->m_format, nullptr, "ipod", path.c_str());
    if (status < 0 || !writer->m_format)
        return fail("no MPEG-4 audio muxer: " + describe(status));

    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return fail("no AAC encoder");
    writer->m_encoder = avcodec_alloc_context3(codec);
    if (!writer->m_encoder)
        return fail("cannot allocate the encoder");
    AVCodecContext* encoder = writer->m_encoder;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = fileRate;
    av_channel_layout_default(&encoder->ch_layout, fileChannels);
    encoder->bit_rate = kBitRate;
    encoder->profile = FF_PROFILE_AAC_LOW;
    // One tick per sample, so the pts of a frame is the count of samples before it.
    encoder->time_base = AVRational {1, fileRate};
    // Such containers want the codec configuration once in the stream description, not in the
    // packets. The encoder reads the flag while opening, so it is set before that.
    if (writer->m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((status = avcodec_open2(encoder, codec, nullptr)) < 0)
        return fail("cannot open the AAC encoder: " + describe(status));

    writer->m_stream = avformat_new_stream(writer->m_format, nullptr);
    if (!writer->m_stream)
        return fail("cannot add the audio stream");
    writer->m_stream->time_base = encoder->time_base;
    // Copied after the encoder is open, since opening fills in the configuration data.
    if ((status = avcodec_parameters_from_context(writer->m_stream->codecpar, encoder)) < 0)
        return fail("cannot describe the audio stream: " + describe(status));

    // The file at path is replaced only now, so a format the encoder refuses leaves an existing
    // file alone.
    const int fd = createPrivateFile(path);
    if (fd < 0)
        return fail("cannot create " + path + ": " + std::strerror(errno));
    writer->m_format->pb = openDescriptorIO(fd, DescriptorDirection::write);
    if (!writer->m_format->pb)
        return fail("out of memory");

    // Fragments of one second, each written out as soon as it is complete.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    status = avformat_write_header(writer->m_format, &options);
    av_dict_free(&options);
    if (status < 0)
        return fail("cannot write the file header: " + describe(status));
    avio_flush(writer->m_format->pb);
    // From here on the file is completed even if the rest fails.
    writer->m_finished = false;

    writer->m_frame = av_frame_alloc();
    writer->m_packet = av_packet_alloc();
    writer->m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, fileChannels, encoder->frame_size * 4);
    if (!writer->m_frame || !writer->m_packet || !writer->m_fifo)
        return fail("out of memory");
    // av_frame_get_buffer sizes the planes from these fields, so they are set first.
    writer->m_frame->format = AV_SAMPLE_FMT_FLTP;
    writer->m_frame->nb_samples = encoder->frame_size;
    writer->m_frame->sample_rate = fileRate;
    av_channel_layout_copy(&writer->m_frame->ch_layout, &encoder->ch_layout);
    if (av_frame_get_buffer(writer->m_frame, 0) < 0)
        return fail("out of memory");
    return writer;
}

// Completes a file that was not finished, but the result is lost: a caller who needs it calls
// finish.
AacFileWriter::~AacFileWriter()
{
    if (!m_finished)
        finish();
    release();
}

// The I/O context is closed first because avformat_free_context does not close it. The stream
// belongs to the format context and goes with it.
void AacFileWriter::release()
{
    if (m_format) {
        closeDescriptorIO(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    avcodec_free_context(&m_encoder);
    swr_free(&m_resampler);
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
    }
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

int AacFileWriter::fileChannels() const { return m_encoder ? m_encoder->ch_layout.nb_channels : 0; }

bool AacFileWriter::setClientFormat(double rate, int channels)
{
    if (isStarted() || !(rate >= 1000 && rate <= 768000) || channels <= 0 || channels > 64)
        return false;
    m_clientRate = rate;
    m_clientChannels = channels;
    return true;
}

bool AacFileWriter::setChannelMap(const std::vector<int>& map)
{
    if (isStarted() || map.empty())
        return false;
    m_channelMap = map;
    return true;
}

bool AacFileWriter::start()
{
    // m_finished is checked as well because finish joins the thread, after which isStarted is
    // false again.
    if (isStarted() || m_finished || !m_encoder || m_clientChannels <= 0)
        return false;
    const int fileRate = m_encoder->sample_rate;
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, m_clientChannels);
    int status = swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, AV_SAMPLE_FMT_FLTP, fileRate, &inLayout,
        AV_SAMPLE_FMT_FLTP, int(std::lround(m_clientRate)), 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (status < 0)
        return false;
    if (!m_channelMap.empty()) {
        // The mapping names, for each channel the resampler sees, the client
        // channel it takes; with the same count in and out it is the output's.
        // The resampler keeps the pointer, not a copy.
        std::vector<int>& map = m_resamplerChannelMap;
        // The resampler wants one entry per input channel, set before swr_init. With 2 client and
        // 2 file channels the map {1, 0} swaps them. A channel past the map's end takes itself,
        // and an entry beyond the client's channels becomes -1, silence.
        map.assign(std::size_t(m_clientChannels), -1);
        for (std::size_t i = 0; i < map.size(); ++i)
            map[i] = i < m_channelMap.size() ? m_channelMap[i] : int(i);
        for (int& channel : map)
            if (channel >= m_clientChannels)
                channel = -1;
        if (swr_set_channel_mapping(m_resampler, map.data()) < 0)
            return false;
    }
    if (swr_init(m_resampler) < 0)
        return false;

    m_chunkFrames = 4096;
    m_chunk.assign(std::size_t(m_clientChannels), std::vector<float>(std::size_t(m_chunkFrames)));
    m_chunkPlanes.clear();
    for (auto& plane : m_chunk)
        m_chunkPlanes.push_back(plane.data());
    // An upper bound for one full chunk, so that a single swr_convert call can return all of its
    // output, with 256 frames to spare.
    m_convertedCapacity = int(swr_get_out_samples(m_resampler, m_chunkFrames)) + 256;
    m_converted.assign(std::size_t(fileChannels()), std::vector<float>(std::size_t(m_convertedCapacity)));
    m_convertedPlanes.clear();
    for (auto& plane : m_converted)
        m_convertedPlanes.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));

    // Two seconds of client audio: the writer wakes for every block, so this
    // is room for a long stall of the disk or the scheduler.
    m_ring
        = std::make_unique<PlanarRing>(std::size_t(m_clientChannels), std::size_t(std::max(8192.0, m_clientRate * 2)));
    // Comes last, because the thread uses the ring, the buffers and the resampler at once.
    m_thread = std::thread([this] { run(); });
    return true;
}

AacFileWriter::WriteResult AacFileWriter::write(const float* const* planes, std::size_t frames)
{
    if (!m_ring || m_failed.load(std::memory_order_relaxed))
        return WriteResult::failed;
    // No wake-up: a system call here would let the writer preempt the
    // capture thread. The writer looks at the ring on its own clock.
    return m_ring->write(planes, frames) == frames ? WriteResult::queued : WriteResult::dropped;
}

void AacFileWriter::run()
{
    // The lock is held from the test of m_stopping until the wait begins, so the signal from
    // finish cannot fall unnoticed in between. Draining runs without it. A spurious wake-up only
    // drains early.
    std::unique_lock lock(m_stopLock);
    for (;;) {
        lock.unlock();
        if (!drainRing()) {
            m_failed = true;
            return;
        }
        lock.lock();
        if (m_stopping && m_ring->available() == 0)
            return;
        if (!m_stopping)
            m_stopSignal.wait_for(lock, kWriterPeriod);
    }
}

// Reads until the ring gives nothing. A chunk of 4096 frames at 48000 Hz becomes about 3763 at
// 44100 Hz; with encoder frames of 1024, encodeFifo sends three and leaves about 691 for the next
// round.
bool AacFileWriter::drainRing()
{
    while (std::size_t frames = m_ring->read(m_chunkPlanes.data(), std::size_t(m_chunkFrames))) {
        if (!convert(m_chunkPlanes.data(), int(frames)) || !encodeFifo(false))
            return false;
    }
    return true;
}

bool AacFileWriter::convert(const float* const* planes, int frames)
{
    // A null PLANES flushes what the resampler still holds.
    const auto** in = reinterpret_cast<const std::uint8_t**>(const_cast<const float**>(planes));
    for (;;) {
        int made = swr_convert(m_resampler, m_convertedPlanes.data(), m_convertedCapacity, planes ? in : nullptr,
            planes ? frames : 0);
        if (made < 0)
            return false;
        if (made > 0 && av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_convertedPlanes.data()), made) < made)
            return false;
        // Input is taken whole; only a flush can need more than one round.
        if (planes || made == 0)
            return true;
    }
}

// With all set, a remainder shorter than an encoder frame goes out too. That is for the end of the
// stream, as the encoder accepts a short frame only as its last.
bool AacFileWriter::encodeFifo(bool all)
{
    const int frameSize = m_encoder->frame_size;
    while (av_audio_fifo_size(m_fifo) >= frameSize || (all && av_audio_fifo_size(m_fifo) > 0)) {
        // The encoder may still hold a reference to the previous samples; in that case the frame
        // gets a new buffer.
        if (av_frame_make_writable(m_frame) < 0)
            return false;
        int frames = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), frameSize);
        if (frames <= 0)
            return false;
        m_frame->nb_samples = frames;
        m_frame->pts = m_nextPts;
        m_nextPts += frames;
        if (!encode(m_frame))
            return false;
        m_frame->nb_samples = frameSize;
    }
    return true;
}

// Normally EAGAIN ends the loop, when the encoder wants more input. A null frame starts draining
// instead, and packets are collected until AVERROR_EOF.
bool AacFileWriter::encode(AVFrame* frame)
{
    if (avcodec_send_frame(m_encoder, frame) < 0)
        return false;
    for (;;) {
        int status = avcodec_receive_packet(m_encoder, m_packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        // The muxer may have chosen another time base than the one asked for when it wrote the
        // header.
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        status = av_interleaved_write_frame(m_format, m_packet);
        av_packet_unref(m_packet);
        if (status < 0)
            return false;
    }
}

bool AacFileWriter::finish()
{
    if (m_finished)
        return !m_failed;
    m_finished = true;
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_stopLock);
            m_stopping = true;
        }
        m_stopSignal.notify_one();
        m_thread.join();
    }
    bool ok = !m_failed;
    // The thread has been joined, so its buffers may be used here. The order follows the audio:
    // the ring, the resampler's rest, the FIFO, then the packets the encoder holds back. Without a
    // start there is no ring, and just the encoder is drained.
    if (ok && m_ring)
        ok = drainRing() && convert(nullptr, 0);
    ok = ok && m_fifo && m_frame && m_packet && encodeFifo(true) && encode(nullptr);
    // The trailer and the close stand outside the short circuit: they run even after a failure,
    // and a failure in either counts.
    ok = av_write_trailer(m_format) >= 0 && ok;
    const bool closed = closeDescriptorIO(&m_format->pb);
    ok = ok && closed;
    if (!ok)
        m_failed = true;
    return ok;
}

} // namespace platform::linux_audio
