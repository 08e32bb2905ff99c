#pragma once
// The layout of the content container: the movie area, then the encrypted
// index, then a 317-byte trailer that starts with the index length L.

#include <cstddef>
#include <cstdint>

namespace content {

constexpr std::uint64_t kTrailerLength = 317;
constexpr std::int32_t kMinIndexLength = 4;
constexpr std::int32_t kMaxIndexLength = 4048;
// The in-memory index buffer; the bytes behind the index stay zero, so a
// match near the end reads its offsets as zero without leaving the buffer.
constexpr std::size_t kIndexBufferLength = 4096;
constexpr std::size_t kIndexEntryLength = 12;

inline std::int32_t readBigEndian32(const std::uint8_t* bytes)
{
    return std::int32_t((std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
        | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]));
}

inline void writeBigEndian32(std::uint32_t value, std::uint8_t* bytes)
{
    bytes[0] = std::uint8_t(value >> 24);
    bytes[1] = std::uint8_t(value >> 16);
    bytes[2] = std::uint8_t(value >> 8);
    bytes[3] = std::uint8_t(value);
}

inline bool isValidIndexLength(std::int32_t length) { return length >= kMinIndexLength && length <= kMaxIndexLength; }

} // namespace content
