#include "platform/linux/audio/AacFileWriter.h"

#include "platform/linux/audio/DescriptorIO.h"
#include "platform/linux/audio/FFmpegStatus.h"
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

namespace platform::linux_audio {

namespace {

// WHAT, then FFmpeg's STATUS in words.
Failure failed(const std::string& what, int status) { return Failure {what + ": " + describeFFmpegStatus(status)}; }

// For all channels together, in bits per second; it does not grow with the channel count.
constexpr int kBitRate = 128000;
// How often the writer takes what the ring holds: a few device blocks.
constexpr auto kWriterPeriod = std::chrono::milliseconds(10);

} // namespace

Result<std::unique_ptr<AacFileWriter>> AacFileWriter::create(const std::string& path, int fileRate, int fileChannels)
{
    std::unique_ptr<AacFileWriter> writer(new AacFileWriter);
    if (fileRate <= 0 || fileChannels <= 0 || fileChannels > 8)
        return Failure {"unsupported file format"};
    // Standard error carries the recorder's status lines; libav's notes
    // (the missing .m4a extension, encoder statistics) do not belong there.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);

    // The muxer is named: the file has no extension to guess it from.
    int status = avformat_alloc_output_context2(&writer->m_format, nullptr, "ipod", path.c_str());
    if (status < 0 || !writer->m_format)
        return failed("no MPEG-4 audio muxer", status);

    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return Failure {"no AAC encoder"};
    writer->m_encoder = avcodec_alloc_context3(codec);
    if (!writer->m_encoder)
        return Failure {"cannot allocate the encoder"};
    AVCodecContext* encoder = writer->m_encoder;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = fileRate;
    av_channel_layout_default(&encoder->ch_layout, fileChannels);
    encoder->bit_rate = kBitRate;
    encoder->profile = FF_PROFILE_AAC_LOW;
    encoder->time_base = AVRational {1, fileRate};
    if (writer->m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((status = avcodec_open2(encoder, codec, nullptr)) < 0)
        return failed("cannot open the AAC encoder", status);

    writer->m_stream = avformat_new_stream(writer->m_format, nullptr);
    if (!writer->m_stream)
        return Failure {"cannot add the audio stream"};
    writer->m_stream->time_base = encoder->time_base;
    if ((status = avcodec_parameters_from_context(writer->m_stream->codecpar, encoder)) < 0)
        return failed("cannot describe the audio stream", status);

    const int fd = GG_TRY(createPrivateFile(path));
    writer->m_format->pb = GG_TRY(openDescriptorIO(fd, DescriptorDirection::write));

    // Fragments of one second, each written out as soon as it is complete.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    status = avformat_write_header(writer->m_format, &options);
    av_dict_free(&options);
    if (status < 0)
        return failed("cannot write the file header", status);
    avio_flush(writer->m_format->pb);
    // From here on the file is completed even if the rest fails.
    writer->m_finished = false;

    writer->m_frame = av_frame_alloc();
    writer->m_packet = av_packet_alloc();
    writer->m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, fileChannels, encoder->frame_size * 4);
    if (!writer->m_frame || !writer->m_packet || !writer->m_fifo)
        return Failure {"out of memory"};
    writer->m_frame->format = AV_SAMPLE_FMT_FLTP;
    writer->m_frame->nb_samples = encoder->frame_size;
    writer->m_frame->sample_rate = fileRate;
    av_channel_layout_copy(&writer->m_frame->ch_layout, &encoder->ch_layout);
    if ((status = av_frame_get_buffer(writer->m_frame, 0)) < 0)
        return failed("cannot allocate the frame", status);
    return writer;
}

AacFileWriter::~AacFileWriter()
{
    // Nobody left to tell why: the file is completed as far as it can be.
    if (!m_finished)
        static_cast<void>(finish());
    release();
}

void AacFileWriter::release()
{
    if (m_format) {
        // Open still only when the writer was never finished (its creation
        // failed, and said why).
        static_cast<void>(closeDescriptorIO(&m_format->pb));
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

Result<void> AacFileWriter::setClientFormat(double rate, int channels)
{
    if (isStarted())
        return Failure {"started already"};
    if (!(rate >= 1000 && rate <= 768000) || channels <= 0 || channels > 64)
        return Failure {"unsupported client format"};
    m_clientRate = rate;
    m_clientChannels = channels;
    return {};
}

Result<void> AacFileWriter::setChannelMap(const std::vector<int>& map)
{
    if (isStarted())
        return Failure {"started already"};
    if (map.empty())
        return Failure {"an empty channel map"};
    m_channelMap = map;
    return {};
}

Result<void> AacFileWriter::start()
{
    if (isStarted())
        return Failure {"started already"};
    if (m_finished || !m_encoder)
        return Failure {"the file is finished"};
    if (m_clientChannels <= 0)
        return Failure {"no client format"};
    const int fileRate = m_encoder->sample_rate;
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, m_clientChannels);
    int status = swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, AV_SAMPLE_FMT_FLTP, fileRate, &inLayout,
        AV_SAMPLE_FMT_FLTP, int(std::lround(m_clientRate)), 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (status < 0)
        return failed("cannot set up the resampler", status);
    if (!m_channelMap.empty()) {
        // The mapping names, for each channel the resampler sees, the client
        // channel it takes; with the same count in and out it is the output's.
        // The resampler keeps the pointer, not a copy.
        std::vector<int>& map = m_resamplerChannelMap;
        map.assign(std::size_t(m_clientChannels), -1);
        for (std::size_t i = 0; i < map.size(); ++i)
            map[i] = i < m_channelMap.size() ? m_channelMap[i] : int(i);
        for (int& channel : map)
            if (channel >= m_clientChannels)
                channel = -1;
        if ((status = swr_set_channel_mapping(m_resampler, map.data())) < 0)
            return failed("cannot map the channels", status);
    }
    if ((status = swr_init(m_resampler)) < 0)
        return failed("cannot start the resampler", status);

    m_chunkFrames = 4096;
    m_chunk.assign(std::size_t(m_clientChannels), std::vector<float>(std::size_t(m_chunkFrames)));
    m_chunkPlanes.clear();
    for (auto& plane : m_chunk)
        m_chunkPlanes.push_back(plane.data());
    m_convertedCapacity = int(swr_get_out_samples(m_resampler, m_chunkFrames)) + 256;
    m_converted.assign(std::size_t(fileChannels()), std::vector<float>(std::size_t(m_convertedCapacity)));
    m_convertedPlanes.clear();
    for (auto& plane : m_converted)
        m_convertedPlanes.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));

    // Two seconds of client audio: the writer wakes for every block, so this
    // is room for a long stall of the disk or the scheduler.
    m_ring
        = std::make_unique<PlanarRing>(std::size_t(m_clientChannels), std::size_t(std::max(8192.0, m_clientRate * 2)));
    m_thread = std::thread([this] { run(); });
    return {};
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
    std::unique_lock lock(m_stopLock);
    for (;;) {
        lock.unlock();
        if (Result<void> drained = drainRing(); !drained) {
            m_failure = std::move(drained).failure();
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

Result<void> AacFileWriter::drainRing()
{
    while (std::size_t frames = m_ring->read(m_chunkPlanes.data(), std::size_t(m_chunkFrames))) {
        GG_TRY(convert(m_chunkPlanes.data(), int(frames)));
        GG_TRY(encodeFifo(false));
    }
    return {};
}

Result<void> AacFileWriter::convert(const float* const* planes, int frames)
{
    // A null PLANES flushes what the resampler still holds.
    const auto** in = reinterpret_cast<const std::uint8_t**>(const_cast<const float**>(planes));
    for (;;) {
        int made = swr_convert(m_resampler, m_convertedPlanes.data(), m_convertedCapacity, planes ? in : nullptr,
            planes ? frames : 0);
        if (made < 0)
            return failed("cannot resample", made);
        if (made > 0) {
            const int queued = av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_convertedPlanes.data()), made);
            if (queued < made)
                return failed("cannot queue the resampled audio", queued < 0 ? queued : AVERROR(ENOMEM));
        }
        // Input is taken whole; only a flush can need more than one round.
        if (planes || made == 0)
            return {};
    }
}

Result<void> AacFileWriter::encodeFifo(bool all)
{
    const int frameSize = m_encoder->frame_size;
    while (av_audio_fifo_size(m_fifo) >= frameSize || (all && av_audio_fifo_size(m_fifo) > 0)) {
        if (int status = av_frame_make_writable(m_frame); status < 0)
            return failed("cannot reuse the encoder's frame", status);
        int frames = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), frameSize);
        if (frames <= 0)
            return failed("cannot take the queued audio", frames < 0 ? frames : AVERROR_BUG);
        m_frame->nb_samples = frames;
        m_frame->pts = m_nextPts;
        m_nextPts += frames;
        GG_TRY(encode(m_frame));
        m_frame->nb_samples = frameSize;
    }
    return {};
}

Result<void> AacFileWriter::encode(AVFrame* frame)
{
    if (int status = avcodec_send_frame(m_encoder, frame); status < 0)
        return failed("cannot encode", status);
    for (;;) {
        int status = avcodec_receive_packet(m_encoder, m_packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return {};
        if (status < 0)
            return failed("cannot encode", status);
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        status = av_interleaved_write_frame(m_format, m_packet);
        av_packet_unref(m_packet);
        if (status < 0)
            return failed("cannot write to the file", status);
    }
}

void AacFileWriter::stopWriterThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_stopLock);
        m_stopping = true;
    }
    m_stopSignal.notify_one();
    m_thread.join();
}

// What the ring, the resampler and the encoder still hold, into the file.
Result<void> AacFileWriter::flushAll()
{
    if (m_ring) {
        GG_TRY(drainRing());
        GG_TRY(convert(nullptr, 0));
    }
    if (!m_fifo || !m_frame || !m_packet)
        return Failure {"out of memory"};
    GG_TRY(encodeFifo(true));
    return encode(nullptr);
}

Result<void> AacFileWriter::finish()
{
    if (m_finished)
        return m_failed ? Result<void>(m_failure) : Result<void>();
    m_finished = true;
    stopWriterThread();
    Result<void> written = m_failed ? Result<void>(m_failure) : flushAll();
    // The file's end and its close come whatever failed before: what was
    // written still plays.
    const int ended = av_write_trailer(m_format);
    Result<void> closed = closeDescriptorIO(&m_format->pb);
    if (written && ended < 0)
        written = failed("cannot write the file's end", ended);
    if (written && !closed)
        written = std::move(closed);
    if (!written) {
        m_failure = written.failure();
        m_failed = true;
    }
    return written;
}

} // namespace platform::linux_audio
