/*
 * Checks the CRC class against known vectors and against zlib, from its lookup table up to whole
 * buffers. FullCRC takes a buffer in one call, while PartialCRC advances a register that the
 * caller owns. The piecewise tests therefore preset the register to 0xFFFFFFFF and invert it at
 * the end themselves.
 */
#include "content/CCRC32.h"
#include "tests/content/ContainerFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

const unsigned char* bytesOf(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

TEST(CCRC32, KnownVectors)
{
    struct Case {
        const char* text;
        std::uint32_t crc;
    };
    // The empty text gives 0 because the preset 0xFFFFFFFF is inverted without any byte in
    // between.
    for (const Case& c : {Case {"123456789", 0xCBF43926u}, Case {"abc", 0x352441C2u}, Case {"", 0u},
             Case {"DATA/WRAPPER/SWF/MENU.SWF", content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF")}}) {
        CCRC32 crc;
        EXPECT_EQ(crc.FullCRC(bytesOf(c.text), std::uint32_t(std::strlen(c.text))), c.crc) << c.text;
    }
}

TEST(CCRC32, TableMatchesZlibAndSurvivesReinitialising)
{
    CCRC32 crc;
    EXPECT_EQ(crc.ulTable[1], 0x77073096u);
    // Index 128 is 0x80: seven shifts bring its bit down to 1, and the eighth shifts it out and
    // leaves the bare reflected polynomial.
    EXPECT_EQ(crc.ulTable[128], 0xEDB88320u);
    EXPECT_EQ(crc.ulTable[255], 0x2D02EF8Du);
    const z_crc_t* zlibTable = get_crc_table();
    // A second run must rebuild the same table, so entries may not build on their old values.
    crc.Initialize();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(crc.ulTable[i], zlibTable[i]) << i;
}

TEST(CCRC32, Reflect)
{
    CCRC32 crc;
    EXPECT_EQ(crc.Reflect(0x01, 8), 0x80u);
    EXPECT_EQ(crc.Reflect(0xFFFFFF01u, 8), 0x80u); // higher bits of the value are ignored
    EXPECT_EQ(crc.Reflect(0x1, 32), 0x80000000u);
    EXPECT_EQ(crc.Reflect(0x04C11DB7u, 32), 0xEDB88320u);
    EXPECT_EQ(crc.Reflect(0b110, 3), 0b011u);
    EXPECT_EQ(crc.Reflect(0xFF, 0), 0u);
}

TEST(CCRC32, PiecesAndRandomDataAgreeWithZlib)
{
    CCRC32 crc;
    for (std::size_t length : {1u, 7u, 255u, 4096u, 100003u}) {
        content_test::Bytes data = content_test::patternBytes(length, std::uint32_t(length));
        const auto expected = std::uint32_t(crc32(0L, data.data(), uInt(data.size())));
        EXPECT_EQ(crc.FullCRC(data.data(), std::uint32_t(length)), expected) << length;
        // Splits at 0 and at the full length make one piece empty, which must leave the register
        // as it was.
        for (std::size_t split : {std::size_t(0), length / 3, length}) {
            std::uint32_t reg = 0xFFFFFFFFu;
            crc.PartialCRC(&reg, data.data(), std::uint32_t(split));
            crc.PartialCRC(&reg, data.data() + split, std::uint32_t(length - split));
            EXPECT_EQ(reg ^ 0xFFFFFFFFu, expected) << length << " split at " << split;
        }
    }
}

TEST(CCRC32, PartialCRCNeitherPresetsNorComplements)
{
    CCRC32 crc;
    std::uint32_t reg = 0;
    crc.PartialCRC(&reg, bytesOf("abc"), 0);
    EXPECT_EQ(reg, 0u);
    reg = 0;
    // The length is passed by hand because strlen would stop at the zero byte and give 0.
    crc.PartialCRC(&reg, bytesOf("\0"), 1);
    EXPECT_EQ(reg, 0u); // table entry 0 is 0: a zero register stays zero on zero bytes
}

} // namespace
