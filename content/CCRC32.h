#pragma once
// The standard CRC-32 (ISO-HDLC: polynomial 0x04C11DB7, reflected, preset
// and final XOR 0xFFFFFFFF), table-driven, one lookup per byte.

#include <cstdint>

class CCRC32 {
public:
    CCRC32();
    ~CCRC32() = default;

    void Initialize();
    std::uint32_t Reflect(std::uint32_t value, std::int8_t bits);
    void PartialCRC(std::uint32_t* crc, const unsigned char* data, std::uint32_t length);
    std::uint32_t FullCRC(const unsigned char* data, std::uint32_t length);

    std::uint32_t ulTable[256];
};
