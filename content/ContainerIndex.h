#pragma once
// Opening the container and searching its decrypted index.

#include "content/ContainerFormat.h"
#include "content/ContentCipher.h"

#include <cstdint>
#include <optional>
#include <string>

namespace content {

enum class IndexLoad {
    Loaded,
    NoContainer, // no such resource
    Unreadable, // it cannot be opened for reading
    TooShort, // shorter than the trailer and the smallest index
    BadIndexLength, // L outside 4 to 4048
    IndexOutsideFile, // the file is too short for the index its trailer announces
    ShortRead,
};

const char* describe(IndexLoad outcome);

// What the loader learnt of the file, as far as it got.
struct ContainerShape {
    std::uint64_t fileSize = 0;
    std::int32_t announcedIndexLength = 0; // the trailer's L, once read
};

// Reads and decrypts the index of the container at PATH into HEADER_DATA and
// sets HEADER_SZ. On any failure both are left as they were, so an
// application that starts with them zero finds nothing in every lookup.
IndexLoad loadContainerIndex(const std::optional<std::string>& path, const std::uint8_t (&key)[kContentKeyLength],
    std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t& headerSz, ContainerShape* shape = nullptr);

// Finds CRC's four big-endian bytes at the first byte position of the index
// where they occur and takes the eight bytes behind them as the entry's start
// and end offsets. The offsets are left unchanged when nothing matches.
bool lookUpIndexEntry(const std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t headerSz, std::uint32_t crc,
    std::int32_t& startOffset, std::int32_t& endOffset);

} // namespace content
