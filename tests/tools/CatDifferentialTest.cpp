// The container tool's cat against the application itself, on containers
// made to be awkward: indexes of any length, entries at any byte position and
// overlapping each other, ranges inside, across and outside the file, length
// fields out of range, files cut short. Whatever the application streams for
// a URL, cat prints byte for byte; whatever it does not, cat refuses. And
// nothing that serves a movie is called undecryptable.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "tests/content/ContainerFixture.h"
#include "tests/content/RecordingStream.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempBundle.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace {

using content_test::Bytes;
using content_test::runPackTool;
using content_test::ToolRun;

constexpr const char* kWrongKey = "wrong key or IV";
constexpr int kKeys = 6;
constexpr int kContainers = 150;

std::string keyText(int i) { return "DATA/WRAPPER/SWF/M" + std::to_string(i) + ".SWF"; }
std::string urlText(int i) { return "file:///course/data/wrapper/swf/m" + std::to_string(i) + ".swf"; }

void writeBigEndianAt(Bytes& index, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4 && at + std::size_t(i) < index.size(); ++i)
        index[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

// One container, drawn from RANDOM.
Bytes craftedContainer(std::mt19937& random)
{
    auto below
        = [&](std::uint32_t bound) { return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random); };
    content_test::ContainerImage image;
    image.movieArea = content_test::patternBytes(below(4000), random());
    const std::uint32_t lengths[] = {4, 4 + below(8), 12 + below(200), 4 + below(4045)};
    const std::size_t length = lengths[below(4)];
    // Mostly zero bytes, as offsets have, with noise between.
    image.plainIndex.resize(length);
    for (std::uint8_t& byte : image.plainIndex)
        byte = below(3) == 0 ? std::uint8_t(random()) : 0;
    for (int placed = int(below(kKeys + 2)); placed > 0; --placed) {
        const std::size_t at = below(std::uint32_t(length - 3));
        // Ranges in the movie area, or anywhere in the file: the service
        // streams the index's and the trailer's bytes as well.
        const std::uint32_t area = std::uint32_t(image.movieArea.size() + (below(2) ? 0 : length + 317));
        const std::uint32_t start = below(3) == 0 ? std::uint32_t(random()) : below(area + 1);
        const std::uint32_t end
            = below(4) == 0 ? std::uint32_t(random()) : start + below(area + 2 - std::min(start, area));
        writeBigEndianAt(image.plainIndex, at, content_test::zlibCrc32(keyText(int(below(kKeys)))));
        writeBigEndianAt(image.plainIndex, at + 4, start);
        writeBigEndianAt(image.plainIndex, at + 8, end);
    }
    if (below(10) == 0)
        image.lengthField = below(5000);
    Bytes bytes = image.serialize();
    if (below(10) == 0)
        bytes.resize(below(std::uint32_t(bytes.size())));
    return bytes;
}

class CatDifferentialTest : public ::testing::Test {
protected:
    std::vector<std::string> launch()
    {
        delegate = std::make_unique<GlyphGrove_Tuneup_SoundsAppDelegate>();
        std::memcpy(delegate->key1, content_test::kTestKey.bytes, 16);
        std::memcpy(delegate->iv1, content_test::kTestIV.bytes, 16);
        platform.systemLog.lines.clear();
        delegate->initMainApp();
        return platform.systemLog.lines;
    }

    // Whether the lookup for key I matches the loaded index's last four
    // bytes: an empty movie from the zeros past the index, which every index
    // gives for one CRC, noise as well.
    bool onlyTheLastFourBytes(int i) const
    {
        Bytes needle;
        content_test::appendBigEndian32(needle, content_test::zlibCrc32(keyText(i)));
        const std::int32_t length = delegate->headerSz;
        return length >= 4
            && std::search(delegate->headerData, delegate->headerData + length, needle.begin(), needle.end())
            == delegate->headerData + length - 4;
    }

    ToolRun tool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--key", content_test::kTestKeyHex, "--iv", content_test::kTestIVHex});
        return runPackTool(arguments);
    }

    test_support::TempBundle bundle;
    test_double::FakePlatform platform {bundle.path()};
    std::unique_ptr<GlyphGrove_Tuneup_SoundsAppDelegate> delegate;
    test_double::FakeFlashView view {platform.log, {}};
};

TEST_F(CatDifferentialTest, CatPrintsExactlyWhatTheApplicationServes)
{
    std::mt19937 random(20270102);
    int served = 0;
    for (int round = 0; round < kContainers; ++round) {
        const Bytes container = craftedContainer(random);
        bundle.writeContainer(container);
        const std::vector<std::string> launchLog = launch();
        bool anyServed = false;
        for (int i = 0; i < kKeys; ++i) {
            SCOPED_TRACE("container " + std::to_string(round) + ", " + urlText(i));
            content_test::RecordingStream stream(content_test::urlFrom(urlText(i)));
            delegate->netscapeViewLoadStream(view, stream);
            const bool finished = !stream.calls.empty() && stream.calls.back() == "finish";
            const ToolRun cat = tool({"cat", bundle.containerPath(), urlText(i)});
            EXPECT_TRUE(Bytes(cat.out.begin(), cat.out.end()) == stream.body);
            if (finished) {
                EXPECT_EQ(cat.status, 0) << cat.err;
                EXPECT_EQ(cat.err, "");
            } else {
                EXPECT_NE(cat.status, 0);
            }
            anyServed = anyServed || (finished && !onlyTheLastFourBytes(i));
            served += finished ? 1 : 0;
        }
        if (!anyServed)
            continue;
        SCOPED_TRACE("container " + std::to_string(round) + " serves a movie");
        for (const std::string& line : launchLog)
            EXPECT_EQ(line.find(kWrongKey), std::string::npos) << line;
        for (const char* command : {"list", "verify"}) {
            const ToolRun run = tool({command, bundle.containerPath()});
            EXPECT_EQ(run.err.find(kWrongKey), std::string::npos) << command << ": " << run.err;
        }
    }
    // The containers are awkward, not hopeless: a good share of the requests is served.
    EXPECT_GT(served, kContainers / 2);
}

} // namespace
