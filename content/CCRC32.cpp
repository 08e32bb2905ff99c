/*
 * Fills the 256-entry table at construction; PartialCRC then folds bytes into a running register,
 * and FullCRC adds the preset and the final inversion around it.
 */
#include "content/CCRC32.h"

CCRC32::CCRC32() { Initialize(); }

void CCRC32::Initialize()
{
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Mirrored twice so that the loop can work from the top bit: index 1 starts as 0x80000000
        // and ends as 0x77073096.
        std::uint32_t t = Reflect(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            t = (t << 1) ^ ((t & 0x80000000u) ? 0x04C11DB7u : 0u);
        ulTable[i] = Reflect(t, 32);
    }
}

std::uint32_t CCRC32::Reflect(std::uint32_t value, std::int8_t bits)
{
    std::uint32_t result = 0;
    for (int k = 1; k <= bits; ++k) {
        if (value & 1)
            result |= 1u << (bits - k);
        value >>= 1;
    }
    return result;
}

void CCRC32::PartialCRC(std::uint32_t* crc, const unsigned char* data, std::uint32_t length)
{
    std::uint32_t reg = *crc;
    for (std::uint32_t i = 0; i < length; ++i)
        reg = (reg >> 8) ^ ulTable[(reg ^ data[i]) & 0xFF];
    *crc = reg;
}

std::uint32_t CCRC32::FullCRC(const unsigned char* data, std::uint32_t length)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    PartialCRC(&crc, data, length);
    return crc ^ 0xFFFFFFFFu;
}
