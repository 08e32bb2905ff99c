#include "platform/linux/audio/AudioFileDecoder.h"

#include "platform/linux/audio/DescriptorIO.h"
#include "platform/linux/audio/PrivateFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::linux_audio {

// The libav objects of one decoding run.
struct AudioFileDecoder::Run {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Set once the decoder has been told that no more packets come.
    bool flushed = false;

    ~Run()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        // Only read: a failed close loses nothing.
        static_cast<void>(closeDescriptorIO(&io));
    }

    // Opens the file on FD (taken over) as MPEG-4 audio with AAC.
    bool open(int fd)
    {
        io = openDescriptorIO(fd, DescriptorDirection::read).value_or(nullptr);
        format = io ? avformat_alloc_context() : nullptr;
        if (!format)
            return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The MPEG-4 demuxer and no other; it opens no further file (its
        // data references stay off) and admits AAC alone.
        const AVInputFormat* mp4 = av_find_input_format("mp4");
        AVDictionary* options = nullptr;
        av_dict_set(&options, "codec_whitelist", "aac", 0);
        av_dict_set(&options, "protocol_whitelist", "none", 0);
        // The fragments are found through the index at the file's end: a
        // long recording opens without the whole file being scanned first.
        av_dict_set(&options, "use_mfra_for", "dts", 0);
        int opened = mp4 ? avformat_open_input(&format, nullptr, mp4, &options) : -1;
        av_dict_free(&options);
        if (opened < 0)
            return false; // the context is freed by the failed open
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream < 0 || format->streams[stream]->codecpar->codec_id != AV_CODEC_ID_AAC)
            return false;
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
        decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!decoder || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0
            || avcodec_open2(decoder, codec, nullptr) < 0)
            return false;
        if (decoder->ch_layout.nb_channels <= 0 || decoder->sample_rate <= 0)
            return false;
        if (swr_alloc_set_opts2(&resampler, &decoder->ch_layout, AV_SAMPLE_FMT_FLT, decoder->sample_rate,
                &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, 0, nullptr)
                < 0
            || swr_init(resampler) < 0)
            return false;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }
};

std::shared_ptr<const AudioFile> AudioFile::open(const std::string& path)
{
    const Result<int> fd = openOwnFile(path);
    if (!fd)
        return nullptr;
    return std::shared_ptr<const AudioFile>(new AudioFile(*fd));
}

AudioFile::~AudioFile() { ::close(m_fd); }

// The duplicate descriptor lets the decoder outlive this AudioFile. The first block is decoded
// here as a test and stays in m_pending, so the first read starts with it and no audio is lost.
std::unique_ptr<AudioFileDecoder> AudioFile::decoder() const
{
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    auto run = std::make_unique<AudioFileDecoder::Run>();
    if (!run->open(fd))
        return nullptr;
    std::unique_ptr<AudioFileDecoder> decoder(new AudioFileDecoder(std::move(run)));
    // A file without a single frame of audio is no sound.
    if (!decoder->decodeMore())
        return nullptr;
    return decoder;
}

// Takes a run that is already open. The rate and channel count are read through m_run, so it must
// stay declared ahead of them.
AudioFileDecoder::AudioFileDecoder(std::unique_ptr<Run> run)
    : m_run(std::move(run))
    , m_rate(m_run->decoder->sample_rate)
    , m_channels(m_run->decoder->ch_layout.nb_channels)
{
}

// Defined here because deleting the Run needs its full type.
AudioFileDecoder::~AudioFileDecoder() = default;

// Returns fewer frames than asked for only at the end. out needs room for frames times channels
// floats, and m_pendingOffset counts floats too: in stereo a block of 1024 frames is 2048 floats,
// a read of 600 moves the offset to 1200, and the next 600 take the last 424 and then 176 of the
// following block.
std::size_t AudioFileDecoder::read(float* out, std::size_t frames)
{
    const std::size_t channels = std::size_t(m_channels);
    std::size_t done = 0;
    while (done < frames) {
        if (m_pendingOffset == m_pending.size() && !decodeMore())
            break;
        const std::size_t take = std::min(frames - done, (m_pending.size() - m_pendingOffset) / channels);
        std::memcpy(out + done * channels, m_pending.data() + m_pendingOffset, take * channels * sizeof(float));
        m_pendingOffset += take * channels;
        done += take;
    }
    return done;
}

bool AudioFileDecoder::decodeMore()
{
    Run& run = *m_run;
    m_pending.clear();
    m_pendingOffset = 0;
    while (!m_ended) {
        int status = avcodec_receive_frame(run.decoder, run.frame);
        if (status == 0) {
            // A stream that changes its shape midway is not followed.
            if (run.frame->sample_rate != m_rate || run.frame->ch_layout.nb_channels != m_channels) {
                m_ended = true;
                break;
            }
            // Room for the most the converter can return; the buffer is cut to the real count
            // afterwards.
            const int room = swr_get_out_samples(run.resampler, run.frame->nb_samples);
            m_pending.resize(std::size_t(room) * std::size_t(m_channels));
            auto* target = reinterpret_cast<std::uint8_t*>(m_pending.data());
            const int made = swr_convert(run.resampler, &target, room,
                const_cast<const std::uint8_t**>(run.frame->extended_data), run.frame->nb_samples);
            av_frame_unref(run.frame);
            if (made < 0) {
                m_ended = true;
                break;
            }
            m_pending.resize(std::size_t(made) * std::size_t(m_channels));
            if (made > 0)
                return true;
            continue;
        }
        // Anything but a request for input is the end, be it AVERROR_EOF or an error. After the
        // flush there is no input left to give, so even that request ends the run.
        if (status != AVERROR(EAGAIN) || run.flushed) {
            m_ended = true;
            break;
        }
        // The decoder wants the next packet of our stream.
        for (;;) {
            // The end of the file and a read error are treated alike. The null packet makes the
            // decoder release the frames it still holds.
            if (av_read_frame(run.format, run.packet) < 0) {
                avcodec_send_packet(run.decoder, nullptr);
                run.flushed = true;
                break;
            }
            const bool ours = run.packet->stream_index == run.stream;
            const int sent = ours ? avcodec_send_packet(run.decoder, run.packet) : 0;
            av_packet_unref(run.packet);
            // A damaged packet (the cut-off end of a file) ends the sound
            // there, with what the decoder still holds.
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                avcodec_send_packet(run.decoder, nullptr);
                run.flushed = true;
                break;
            }
            if (ours)
                break;
        }
    }
    // Drops what a failed conversion left, so that a later read finds nothing pending.
    m_pending.clear();
    return false;
}

} // namespace platform::linux_audio
