#pragma once
// The content store's share of the delegate's fields, by reference, so that
// the delegate and the container tool run the same code on their own copies.

#include "content/CCRC32.h"
#include "content/ContainerFormat.h"
#include "content/ContentCipher.h"

#include <cstdint>

namespace content {

struct ContentFields {
    CCRC32& MyCRC32;
    std::uint8_t (&headerData)[kIndexBufferLength];
    std::int32_t& headerSz;
    std::int32_t& startOffset;
    std::int32_t& endOffset;
    const std::uint8_t (&key1)[kContentKeyLength];
    const std::uint8_t (&iv1)[kContentKeyLength];
};

// The same fields held outside a delegate (tools, benchmarks, fuzzers).
struct ContentStore {
    CCRC32 MyCRC32;
    std::uint8_t headerData[kIndexBufferLength] {};
    std::int32_t headerSz = 0;
    std::int32_t startOffset = 0;
    std::int32_t endOffset = 0;
    std::uint8_t key1[kContentKeyLength] {};
    std::uint8_t iv1[kContentKeyLength] {};

    ContentFields fields() { return {MyCRC32, headerData, headerSz, startOffset, endOffset, key1, iv1}; }
};

} // namespace content
