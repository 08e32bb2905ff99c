/*
 * Reads WAV bytes in two stages and writes a plain 16-bit mono file. readWavLayout walks the
 * chunks, checks the format and returns a view of the sound; mixedFrame then decodes one frame
 * from that view whenever asked. readWav joins the two and keeps every frame, while a caller short
 * of memory can use them directly. The layout owns no bytes, so the buffer it was read from must
 * outlive it.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace demo {

using platform::Failure;

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Builds a little-endian number of up to four bytes from the last byte down, whatever the host's
// byte order: 34 12 gives 0x1234. The caller makes sure that the bytes are there.
std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Compares four bytes without a bounds check, so the caller must know that at + 4 is within the
// span.
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag)
{
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Format {
    std::uint16_t code = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
};

// One sample of the data chunk, scaled to -1..1.
float sampleAt(std::span<const std::uint8_t> data, std::size_t at, const WavLayout& f)
{
    const int bytes = f.bits / 8;
    const std::uint32_t raw = le(data, at, bytes);
    if (f.code == kFormatFloat) {
        float v = 0;
        // The bits are copied, not converted: raw already holds the float's pattern as a 32-bit
        // number.
        std::memcpy(&v, &raw, sizeof v);
        // Past full scale is clipping; not a number is no sound. Either would otherwise
        // make the loudness, and so the codes, meaningless.
        return std::isfinite(v) ? std::clamp(v, -1.0F, 1.0F) : 0.0F;
    }
    // 0 gives -1, 128 gives 0 and 255 gives about 0.992.
    if (f.bits == 8) // unsigned, centred on 128
        return (static_cast<float>(raw) - 128.0F) / 128.0F;
    // Moving the sample to the top of 32 bits lets one divisor serve every width: 16-bit 0x4000
    // becomes 0x40000000, which is 0.5, and 24-bit 0x800000 becomes -1.
    const int shift = 32 - f.bits;
    const auto value = static_cast<std::int32_t>(raw << shift); // sign from the top bit
    return static_cast<float>(value) / 2147483648.0F;
}

} // namespace

platform::Result<WavLayout> readWavLayout(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return Failure {"the file is empty"};
    if (bytes.size() > kLargestWavFile)
        return Failure {
            "the file is larger than " + std::to_string(kLargestWavFile / (std::size_t {1024} * 1024)) + " MiB"};
    // The length is tested first, since both tag comparisons read within these 12 bytes.
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
        return Failure {"not a WAV file (no RIFF/WAVE header)"};

    std::optional<Format> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // Starts after the RIFF header and goes on while a whole chunk header (tag and size) fits,
    // which also keeps the subtraction below from wrapping.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = le(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk that claims more than the file holds: the file was cut short. The data
        // chunk of a stream still being written says so too; take what is there.
        const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
        if (tagIs(bytes, at, "fmt ")) {
            // The fields read below end at byte 16 of the chunk.
            if (available < 16)
                return Failure {"the format chunk is too short"};
            Format f;
            f.code = static_cast<std::uint16_t>(le(bytes, body, 2));
            f.channels = static_cast<std::uint16_t>(le(bytes, body + 2, 2));
            f.rate = le(bytes, body + 4, 4);
            f.bits = static_cast<std::uint16_t>(le(bytes, body + 14, 2));
            // The extensible format puts the real code at bytes 24 and 25, hence the 26. Without
            // them the code stays 0xFFFE and is refused below.
            if (f.code == kFormatExtensible && available >= 26)
                f.code = static_cast<std::uint16_t>(le(bytes, body + 24, 2)); // the sub-format's first field
            format = f;
        } else if (tagIs(bytes, at, "data")) {
            data = bytes.subspan(body, available);
            haveData = true;
            // The walk ends at the sound, so a format chunk has to come before it to be found.
            break;
        }
        // A chunk of 5 bytes is followed by one of padding, so the next header is 6 bytes on. A
        // size beyond the file's end takes the position past it and ends the loop.
        at = body + size + (size & 1U); // chunks are padded to an even length
    }
    if (!format)
        return Failure {"no format chunk"};
    const Format& f = *format;
    const bool integer = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floating = f.code == kFormatFloat && f.bits == 32;
    if (!integer && !floating) {
        return Failure {"unsupported sample format (format " + std::to_string(f.code) + ", " + std::to_string(f.bits)
            + " bits): use integer PCM of 8, 16, 24 or 32 bits or 32-bit float"};
    }
    // Must come before the division below, where no channels would make a frame of 0 bytes.
    if (f.channels == 0 || f.rate == 0)
        return Failure {"the format chunk gives no channels or no sample rate"};
    if (!haveData)
        return Failure {"no data chunk"};
    // 16-bit stereo has 4 bytes a frame, so 10 bytes of data give 2 frames and the last 2 bytes
    // are dropped.
    const std::size_t frameBytes = static_cast<std::size_t>(f.channels) * (f.bits / 8);
    const std::size_t frames = data.size() / frameBytes;
    if (frames == 0)
        return Failure {"the file holds no sound"};

    return WavLayout {f.code, f.channels, f.rate, f.bits, data.first(frames * frameBytes), frames};
}

// The frame must be below layout.frames; it is not checked here. The result is the mean of the
// channels, which stays within full scale where a sum could pass it: 0.5 and 1.0 give 0.75.
float mixedFrame(const WavLayout& layout, std::size_t frame)
{
    const std::size_t sampleBytes = layout.bits / 8U;
    const std::size_t start = frame * layout.channels * sampleBytes;
    float sum = 0;
    for (std::size_t c = 0; c < layout.channels; ++c)
        sum += sampleAt(layout.data, start + c * sampleBytes, layout);
    return sum / static_cast<float>(layout.channels);
}

platform::Result<Sound> readWav(std::span<const std::uint8_t> bytes)
{
    const platform::Result<WavLayout> read = readWavLayout(bytes);
    if (!read)
        return read.failure();
    Sound sound;
    sound.sampleRate = read->sampleRate;
    sound.samples.resize(read->frames);
    for (std::size_t i = 0; i < read->frames; ++i)
        sound.samples[i] = mixedFrame(*read, i);
    return sound;
}

std::vector<std::uint8_t> wavFileBytes(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate)
{
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36, plus the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(kFormatPcm, 2);
    put(1, 2); // mono
    put(sampleRate, 4);
    put(sampleRate * 2, 4); // bytes per second
    put(2, 2); // bytes per frame
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    // Negative samples go out in two's complement, low byte first: -2 becomes FE FF.
    for (const std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    return out;
}

} // namespace demo
