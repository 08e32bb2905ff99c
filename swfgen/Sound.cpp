/*
 * Builds the bodies of a sound definition and of an export list; each function fills its own
 * ByteWriter and returns the tag without a record header.
 */
#include "Sound.h"

#include <stdexcept>

namespace swfgen {

namespace {

std::uint8_t rateCode(std::uint32_t rate)
{
    switch (rate) {
    case 5512:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    case 44100:
        return 3;
    default:
        throw std::invalid_argument("a SWF sound is at 5512, 11025, 22050 or 44100 Hz, not " + std::to_string(rate));
    }
}

} // namespace

Tag defineSoundTag(std::uint16_t id, const PcmSound& sound)
{
    constexpr std::uint8_t kUncompressedLittleEndian = 3;
    constexpr std::uint8_t kSixteenBits = 1;
    constexpr std::uint8_t kMono = 0;
    ByteWriter w;
    w.u16(id);
    // Four fields share one byte: at 22050 Hz, 3 << 4 | 2 << 2 | 1 << 1 | 0 gives 0x3A.
    w.u8(static_cast<std::uint8_t>(
        kUncompressedLittleEndian << 4 | rateCode(sound.sampleRate) << 2 | kSixteenBits << 1 | kMono));
    w.u32(static_cast<std::uint32_t>(sound.samples.size()));
    // The cast keeps each sample's two's complement bits, so -1 goes out as 0xFFFF.
    for (const std::int16_t s : sound.samples)
        w.u16(static_cast<std::uint16_t>(s));
    return Tag {TagCode::DefineSound, w.bytes()};
}

Tag exportAssetsTag(const std::vector<std::pair<std::uint16_t, std::string>>& names)
{
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(names.size()));
    for (const auto& [id, name] : names) {
        w.u16(id);
        w.string(name);
    }
    return Tag {TagCode::ExportAssets, w.bytes()};
}

} // namespace swfgen
