// The player's files as the page's requests get them: read from the file as
// the web engine asks, regular files of the player's folder only.
#include "platform/linux/flashview/PlayerFileStream.h"
#include "platform/Types.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace platform;
using namespace platform::linux_flashview;

namespace {

Bytes pattern(std::size_t length, std::uint8_t seed)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t(i * 31 + seed + (i >> 12));
    return bytes;
}

// Writes over the file in place: the same file, other bytes.
void writeOver(const std::filesystem::path& path, const Bytes& bytes)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes readAll(GInputStream* stream)
{
    Bytes body;
    std::uint8_t block[65536];
    for (;;) {
        const gssize read = g_input_stream_read(stream, block, sizeof block, nullptr, nullptr);
        if (read <= 0)
            return body;
        body.insert(body.end(), block, block + read);
    }
}

} // namespace

// Opening holds none of the body: what the engine reads is the file as it is
// when it reads, however many requests have it open.
TEST(PlayerFileStream, TheFileIsReadAsTheEngineAsksForIt)
{
    test_support::TempFolder folder("gg-player");
    std::filesystem::create_directory(folder.path() / "ruffle");
    const std::filesystem::path module = folder.path() / "ruffle" / "core.wasm";
    const std::size_t length = 3 << 20;
    {
        std::ofstream(module, std::ios::binary) << std::string(length, 'x');
    }
    auto first = openPlayerFileStream(folder.string(), "ruffle/core.wasm");
    auto second = openPlayerFileStream(folder.string(), "ruffle/core.wasm");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->length, length);
    const Bytes now = pattern(length, 5);
    writeOver(module, now);
    EXPECT_TRUE(readAll(first->stream.get()) == now);
    EXPECT_TRUE(readAll(second->stream.get()) == now);
}

TEST(PlayerFileStream, OnlyARegularFileOfThePlayersFolderOpens)
{
    test_support::TempFolder folder("gg-player");
    std::filesystem::create_directory(folder.path() / "ruffle");
    ASSERT_EQ(::mkfifo((folder.path() / "ruffle" / "fifo.js").c_str(), 0600), 0);
    struct Case {
        const char* path;
        std::string named; // the file the failure names
    };
    const Case cases[] = {
        {"ruffle/missing.js", (folder.path() / "ruffle" / "missing.js").string()},
        {"ruffle/fifo.js", (folder.path() / "ruffle" / "fifo.js").string()}, // would block a reader for good
        {"ruffle", (folder.path() / "ruffle").string()},
        {"../outside.js", "../outside.js"},
        {"/etc/passwd", "/etc/passwd"},
    };
    for (const Case& c : cases) {
        auto file = openPlayerFileStream(folder.string(), c.path);
        ASSERT_FALSE(file) << c.path;
        EXPECT_EQ(file.failure().reason, c.named) << c.path;
    }
}
