#pragma once
// Containers for the content tests, written with OpenSSL's AES-128-CFB128 and
// zlib's crc32 so that the code under test is checked against independent
// implementations. Any layout can be made, hostile ones included.

#include "platform/Types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content_test {

using platform::Bytes;

struct Key16 {
    std::uint8_t bytes[16];
};

// Fixed test key material (not the build's).
inline constexpr Key16 kTestKey {
    {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}};
inline constexpr Key16 kTestIV {
    {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78, 0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0}};

// The same two as the container tool's --key and --iv take them.
inline constexpr const char* kTestKeyHex = "00112233445566778899aabbccddeeff";
inline constexpr const char* kTestIVHex = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

Bytes opensslCfb128(const Key16& key, const Key16& iv, const Bytes& data, bool encrypt);
std::uint32_t zlibCrc32(const std::string& text);
Bytes patternBytes(std::size_t length, std::uint32_t seed);
void appendBigEndian32(Bytes& out, std::uint32_t value);

// A container laid out piece by piece.
struct ContainerImage {
    Bytes movieArea; // encrypted bodies
    Bytes plainIndex; // the index before encryption
    std::optional<std::uint32_t> lengthField; // L as written; the index's size unless set
    Bytes trailerRest = Bytes(313, 0xA5);

    // Appends BODY, encrypted with KEY/IV, to the movie area and its entry
    // (CRC of KEY_TEXT, start, end) to the index. Returns the start offset.
    std::uint32_t addMovie(const std::string& keyText, const Bytes& body, const Key16& key = kTestKey,
        const Key16& iv = kTestIV);
    void addEntry(std::uint32_t crc, std::uint32_t start, std::uint32_t end);

    Bytes serialize(const Key16& key = kTestKey) const;
};

// A bundle folder in a fresh temporary directory, removed at the end.
void writeFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace content_test
