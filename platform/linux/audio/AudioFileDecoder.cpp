#include "platform/linux/audio/AudioFileDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::linux_audio {

namespace {

// Owns the libav objects of one decoding run.
struct DecodeRun {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    ~DecodeRun()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }

    // Appends the frames the decoder has ready; false on a decoding error.
    bool collect(DecodedAudio& audio)
    {
        for (;;) {
            int status = avcodec_receive_frame(decoder, frame);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return true;
            if (status < 0)
                return false;
            int room = swr_get_out_samples(resampler, frame->nb_samples);
            std::size_t start = audio.samples.size();
            audio.samples.resize(start + std::size_t(room) * std::size_t(audio.channels));
            auto* out = reinterpret_cast<std::uint8_t*>(audio.samples.data() + start);
            int made = swr_convert(resampler, &out, room, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
            if (made < 0)
                return false;
            audio.samples.resize(start + std::size_t(made) * std::size_t(audio.channels));
        }
    }
};

} // namespace

std::shared_ptr<const DecodedAudio> decodeAudioFile(const std::string& path)
{
    DecodeRun run;
    if (avformat_open_input(&run.format, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(run.format, nullptr) < 0)
        return nullptr;
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(run.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return nullptr;
    run.decoder = avcodec_alloc_context3(codec);
    if (!run.decoder || avcodec_parameters_to_context(run.decoder, run.format->streams[index]->codecpar) < 0
        || avcodec_open2(run.decoder, codec, nullptr) < 0)
        return nullptr;
    if (run.decoder->ch_layout.nb_channels <= 0 || run.decoder->sample_rate <= 0)
        return nullptr;

    auto audio = std::make_shared<DecodedAudio>();
    audio->rate = run.decoder->sample_rate;
    audio->channels = run.decoder->ch_layout.nb_channels;
    if (swr_alloc_set_opts2(&run.resampler, &run.decoder->ch_layout, AV_SAMPLE_FMT_FLT, audio->rate,
            &run.decoder->ch_layout, run.decoder->sample_fmt, audio->rate, 0, nullptr) < 0
        || swr_init(run.resampler) < 0)
        return nullptr;
    run.packet = av_packet_alloc();
    run.frame = av_frame_alloc();
    if (!run.packet || !run.frame)
        return nullptr;

    while (av_read_frame(run.format, run.packet) >= 0) {
        bool ours = run.packet->stream_index == index;
        int sent = ours ? avcodec_send_packet(run.decoder, run.packet) : 0;
        av_packet_unref(run.packet);
        // A damaged packet (the cut-off end of a file) ends the sound there.
        if (sent < 0 && sent != AVERROR(EAGAIN))
            break;
        if (ours && !run.collect(*audio))
            break;
    }
    avcodec_send_packet(run.decoder, nullptr);
    run.collect(*audio);
    if (audio->frames() == 0)
        return nullptr;
    return audio;
}

} // namespace platform::linux_audio
