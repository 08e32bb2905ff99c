/*
 * Checks what is logged when the movie container is faulty at launch or when a request cannot be
 * served from it. A test writes a container into a temporary bundle, launches a delegate with
 * open() and compares the log lines word for word; requests then go to that same delegate. open()
 * has to come before any request, because it creates the delegate and has it load the index. A
 * container changed later is seen with its new index only after another open(), which the test of
 * a vanished file relies on.
 */
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "tests/content/ContainerFixture.h"
#include "tests/content/RecordingStream.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempBundle.h"
#include "tests/support/WithoutFileAccessOverride.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using content_test::Bytes;
using content_test::ContainerImage;
using Lines = std::vector<std::string>;

// The container knows this movie by the CRC of kMenuKey: the part of the URL behind "course/", in
// upper case. Log lines show the URL in lower case instead.
constexpr const char* kMenuURL = "file:///course/data/wrapper/swf/Menu.swf";
constexpr const char* kMenuKey = "DATA/WRAPPER/SWF/MENU.SWF";
// Encrypts an index that the delegate, which is given kTestKey, cannot decrypt.
constexpr content_test::Key16 kOtherKey {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

class ContainerDiagnosisTest : public ::testing::Test {
protected:
    // Launches the container step with the test key material and returns
    // what it logged.
    Lines open()
    {
        delegate = std::make_unique<GlyphGrove_Tuneup_SoundsAppDelegate>();
        // The key material goes in after construction and before initMainApp, which needs it to
        // decrypt the index.
        std::memcpy(delegate->key1, content_test::kTestKey.bytes, 16);
        std::memcpy(delegate->iv1, content_test::kTestIV.bytes, 16);
        // Emptied here so that the result holds only what initMainApp logs.
        platform.systemLog.lines.clear();
        delegate->initMainApp();
        return platform.systemLog.lines;
    }

    // The lines a movie request adds after the URL line.
    Lines requestMenu()
    {
        // Drops the lines of the launch, so a test that ignores the result of open() still sees
        // the request alone.
        platform.systemLog.lines.clear();
        content_test::RecordingStream stream(content_test::urlFrom(kMenuURL));
        delegate->netscapeViewLoadStream(view, stream);
        Lines lines = platform.systemLog.lines;
        EXPECT_FALSE(lines.empty());
        // EXPECT_FALSE does not stop the function, and erasing from an empty vector is undefined,
        // hence the second check.
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    // The order of these members matters: the platform takes the path of the bundle and the view
    // takes the log of the platform. Destruction runs backwards, so the delegate goes before the
    // platform.
    test_support::TempBundle bundle;
    test_double::FakePlatform platform {bundle.path()};
    std::unique_ptr<GlyphGrove_Tuneup_SoundsAppDelegate> delegate;
    test_double::FakeFlashView view {platform.log, {}};
};

// Menu takes bytes 0 to 100 and Rocket 100 to 150 of the movie area, followed by an index of two
// 12-byte entries, 24 bytes.
ContainerImage soundImage()
{
    ContainerImage image;
    image.addMovie(kMenuKey, content_test::patternBytes(100, 1));
    image.addMovie("DATA/WRAPPER/SWF/ROCKET.SWF", content_test::patternBytes(50, 2));
    return image;
}

// One CRC and nothing else: the lookup takes offsets 0 to 0 from the zeros
// behind it, an empty movie.
ContainerImage fourByteIndex()
{
    ContainerImage image;
    // These 4 bytes are also the smallest index length that a launch accepts.
    content_test::appendBigEndian32(image.plainIndex, content_test::zlibCrc32(kMenuKey));
    return image;
}

// Two entries behind five bytes of padding, so that no 12-byte grid entry
// holds a range inside the file.
ContainerImage offGridImage()
{
    ContainerImage image;
    // The padding has to be set before the movies are added, because addMovie appends to the
    // index. Menu's entry then starts at byte 5, and the whole index is 5 + 24 + 1 = 30 bytes
    // long.
    image.plainIndex = Bytes(5, 0xEE);
    image.addMovie(kMenuKey, content_test::patternBytes(100, 1));
    image.addMovie("DATA/WRAPPER/SWF/ROCKET.SWF", content_test::patternBytes(50, 2));
    image.plainIndex.push_back(0xEE);
    return image;
}

TEST_F(ContainerDiagnosisTest, LaunchSaysWhichFaultAndWhereInOneLine)
{
    const std::string path = bundle.containerPath();
    struct Case {
        const char* name;
        // Runs inside the loop, not while the table is built, since all cases write to the same
        // path.
        std::function<void()> prepare;
        std::string line; // empty: nothing logged
    };
    // The limits are approached closely: 320 bytes is one less than the 317-byte trailer plus a
    // 4-byte index, and 4049 is one more than the largest index.
    const Case cases[] = {
        {"sound", [&] { bundle.writeContainer(soundImage().serialize()); }, ""},
        {"missing", [&] { bundle.removeContainer(); },
            "content container " + bundle.path()
                + "/Contents/Resources/glyphgrove.bin missing: no movie can be streamed from it"},
        {"a folder in its place",
            [&] {
                // The file has to go first, as a directory cannot be created over it. The expected
                // line is the one for a missing container.
                bundle.removeContainer();
                fs::create_directory(path);
            },
            "content container " + bundle.path()
                + "/Contents/Resources/glyphgrove.bin missing: no movie can be streamed from it"},
        {"shorter than the trailer", [&] { bundle.writeContainer(Bytes(320, 7)); },
            "content container " + path
                + " is 320 bytes, shorter than its 317-byte trailer and the smallest index: no movie can be streamed "
                  "from it"},
        {"length out of range",
            [&] {
                ContainerImage image = soundImage();
                image.lengthField = 4049;
                bundle.writeContainer(image.serialize());
            },
            "content container " + path
                + " announces an index of 4049 bytes, outside 4 to 4048: no movie can be streamed from it"},
        {"negative length",
            [&] {
                ContainerImage image = soundImage();
                // The length is read as a signed 32-bit number, so all bits set appear as -1 in
                // the message.
                image.lengthField = 0xFFFFFFFF;
                bundle.writeContainer(image.serialize());
            },
            "content container " + path
                + " announces an index of -1 bytes, outside 4 to 4048: no movie can be streamed from it"},
        {"index longer than the file",
            [&] {
                // Without movies the file is 12 index bytes plus the 317-byte trailer, 329 in all.
                // The length 4000 lies within 4 to 4048, so only the comparison with the file size
                // can reject it.
                ContainerImage image;
                image.plainIndex = content_test::patternBytes(12, 3);
                image.lengthField = 4000;
                bundle.writeContainer(image.serialize());
            },
            "content container " + path
                + " is 329 bytes, too short for the 4000-byte index its trailer announces: no movie can be streamed "
                  "from it"},
        {"wrong key", [&] { bundle.writeContainer(soundImage().serialize(kOtherKey)); },
            "content container " + path
                + ": the index does not decrypt: wrong key or IV? (no entry that a request can reach lies inside the "
                  "file)"},
        {"one entry outside",
            [&] {
                ContainerImage image = soundImage();
                // The two sound entries stay, so the line counts 1 of 3 and speaks of entries
                // outside the file, not of a wrong key.
                image.addEntry(0x12345678, 10, 100000);
                bundle.writeContainer(image.serialize());
            },
            "content container " + path + ": index entries point outside the file (1 of 3 entries outside the file)"},
        {"one entry into the index",
            [&] {
                // The movie area ends at 150; the index follows it inside the file.
                ContainerImage image = soundImage();
                // Three entries make an index of 36 bytes, from 150 to 186. An end of 160 is thus
                // inside the file, yet past the last movie byte.
                image.addEntry(0x12345678, 100, 160);
                bundle.writeContainer(image.serialize());
            },
            "content container " + path + ": index entries point outside the file (1 of 3 entries outside the file)"},
        // Indexes that the application serves from are no fault, whatever
        // the grid of a container tool would make of them.
        {"no whole entry",
            [&] {
                ContainerImage image;
                // Eleven bytes are one short of an entry, so there is no range to find fault with.
                image.plainIndex = content_test::patternBytes(11, 4);
                bundle.writeContainer(image.serialize());
            },
            ""},
        {"a 4-byte index", [&] { bundle.writeContainer(fourByteIndex().serialize()); }, ""},
        {"entries off the grid", [&] { bundle.writeContainer(offGridImage().serialize()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // One case leaves a directory at this path, where the next could not write its file. The
        // error_code overload keeps a path that is already gone from throwing.
        fs::remove_all(path, ignored);
        c.prepare();
        // An empty line in the table stands for no log line at all, which is not the same as one
        // line without text.
        EXPECT_EQ(open(), c.line.empty() ? Lines {} : Lines {c.line});
    }
}

TEST_F(ContainerDiagnosisTest, IndexesOffTheGridAreServedWithoutAFault)
{
    struct Case {
        const char* name;
        ContainerImage image;
        std::size_t bodyLength;
    };
    // Menu has to be found at byte 5 of the second index with its full 100 bytes. The first has
    // nothing but a CRC and gives an empty movie.
    const Case cases[] = {{"a 4-byte index", fourByteIndex(), 0}, {"entries off the grid", offGridImage(), 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.writeContainer(c.image.serialize());
        EXPECT_EQ(open(), Lines {});
        content_test::RecordingStream stream(content_test::urlFrom(kMenuURL));
        // Calls the delegate directly, not through requestMenu(), because the stream is needed
        // afterwards for its calls and body.
        delegate->netscapeViewLoadStream(view, stream);
        // Has to be an ASSERT: back() on an empty list is undefined.
        ASSERT_FALSE(stream.calls.empty());
        EXPECT_EQ(stream.calls.back(), "finish");
        EXPECT_EQ(stream.body.size(), c.bodyLength);
    }
}

TEST_F(ContainerDiagnosisTest, UnreadableContainerIsNamed)
{
    bundle.writeContainer(soundImage().serialize());
    fs::permissions(bundle.containerPath(), fs::perms::none);
    // Root may read a file without any permission bits, which would defeat the test. The guard
    // therefore has to stay in scope while open() runs.
    const test_support::WithoutFileAccessOverride asAnyUser;
    EXPECT_EQ(open(),
        Lines {"content container " + bundle.containerPath()
            + " cannot be opened for reading: no movie can be streamed from it"});
    // No index length may be left behind after a launch that could not read the container.
    EXPECT_EQ(delegate->headerSz, 0);
}

TEST_F(ContainerDiagnosisTest, UnansweredMovieRequestsSayWhy)
{
    // A container rejected at launch: every movie request points back to it.
    ContainerImage rejected = soundImage();
    // One below the smallest index length of 4, so the launch rejects the container and later
    // requests have no index to search.
    rejected.lengthField = 3;
    bundle.writeContainer(rejected.serialize());
    open();
    EXPECT_EQ(requestMenu(),
        Lines {"file:///course/data/wrapper/swf/menu.swf: not answered: no container index was loaded at launch"});

    // Gone since the launch.
    bundle.writeContainer(soundImage().serialize());
    open();
    // The index is already in memory, so the entry is still found and the request fails only when
    // it opens the file.
    bundle.removeContainer();
    EXPECT_EQ(requestMenu(),
        Lines {
            "file:///course/data/wrapper/swf/menu.swf: not answered: container cannot be opened (no such resource)"});

    // An entry whose range lies past the end of the file.
    ContainerImage outside = soundImage();
    // Drops the entries but keeps the 150 bytes of movies. Menu's new range ends at 90000, far
    // past the file, while Rocket keeps its valid one.
    outside.plainIndex.clear();
    outside.addEntry(content_test::zlibCrc32(kMenuKey), 20, 90000);
    outside.addEntry(content_test::zlibCrc32("DATA/WRAPPER/SWF/ROCKET.SWF"), 100, 150);
    bundle.writeContainer(outside.serialize());
    open();
    EXPECT_EQ(requestMenu(),
        Lines {"file:///course/data/wrapper/swf/menu.swf: not answered: entry's range lies outside the container (20 "
               "to 90000)"});

    // A key the loaded index does not hold is the course's own matter: only the URL line.
    ContainerImage other;
    other.addMovie("DATA/WRAPPER/SWF/ROCKET.SWF", content_test::patternBytes(50, 2));
    bundle.writeContainer(other.serialize());
    open();
    // Expected with the author diagnostics off; switched on, the same request gets a second line,
    // as the next test shows.
    EXPECT_EQ(requestMenu(), Lines {});
    // A sound answer adds nothing either.
    bundle.writeContainer(soundImage().serialize());
    open();
    EXPECT_EQ(requestMenu(), Lines {});
}

TEST_F(ContainerDiagnosisTest, AuthorDiagnosticsNameTheKeyTheContainerLacks)
{
    ContainerImage other;
    other.addMovie("DATA/WRAPPER/SWF/ROCKET.SWF", content_test::patternBytes(50, 2));
    bundle.writeContainer(other.serialize());
    platform.systemLog.authorDiagnostics = true;
    open();
    // Room for eight hex digits and the closing NUL. The format pads with zeros, so a small CRC
    // keeps its full width.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", content_test::zlibCrc32(kMenuKey));
    EXPECT_EQ(requestMenu(),
        Lines {"file:///course/data/wrapper/swf/menu.swf: not in the course's container (entry key "
            + std::string(kMenuKey) + ", CRC " + crc + ")"});
    // What the container holds, and faults the normal log names, get no second line.
    content_test::RecordingStream rocket(content_test::urlFrom("file:///course/data/wrapper/swf/Rocket.swf"));
    // This request bypasses requestMenu(), so the log is emptied by hand and the URL line stays in
    // the comparison.
    platform.systemLog.lines.clear();
    delegate->netscapeViewLoadStream(view, rocket);
    EXPECT_EQ(platform.systemLog.lines, Lines {"file:///course/data/wrapper/swf/rocket.swf"});
    bundle.removeContainer();
    open();
    // The single line is the ordinary "not answered" one, left after requestMenu() has removed the
    // URL line; the diagnostics must not add to it.
    EXPECT_EQ(requestMenu().size(), 1u);
}

} // namespace
