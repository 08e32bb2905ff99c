/*
 * Checks how the bytes of a lip-sync file become text and which names lead to a file at all. The
 * parameterised cases hand contents straight to the converter, while the folder tests build a
 * bundle on disk and go through the lookup by name or by path. Those lookups reach the bundle
 * through the fake platform, so it has to be alive when they run. Bad input is expected to give
 * zeros or the empty text, never an error.
 */
#include "bridge/LipSync.h"

#include "tests/bridge/LipSyncFiles.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using bridge_test::lipSyncFile;
namespace fs = std::filesystem;

// contents is a whole file, header included, and text is what it has to convert to.
struct ContentsCase {
    const char* label;
    platform::Bytes contents;
    std::string text;
};

// Prints the label, since some of the contents run to 70000 bytes.
void PrintTo(const ContentsCase& c, std::ostream* out) { *out << c.label; }

class LipSyncContents : public ::testing::TestWithParam<ContentsCase> { };

// A code becomes the character 48 places above it: 0 gives '0', 10 gives ':', 17 gives 'A' (65)
// and 79 gives 127. From 80 on the result would leave the 7-bit range, and '0' is expected
// instead.
TEST_P(LipSyncContents, GiveOneCharacterPerCode)
{
    EXPECT_EQ(bridge::lipSyncTextFromContents(GetParam().contents), GetParam().text);
}

// Pads with FILL or cuts. The codes start at byte 20, after 16 header bytes, two count bytes and
// two spare ones, so a size of 220 leaves room for 200 codes.
platform::Bytes withSize(platform::Bytes file, std::size_t size, std::uint8_t fill)
{
    file.resize(size, fill);
    return file;
}

// The count is stored low byte first: 44 and 1 make 44 + 256 = 300, and 0x2F with 0x75 makes
// 29999, the longest text given. 30000 and 65535 are cut to that length. Bytes past the end of the
// file count as 0, so 17 bytes of 3 give a count of 3 and three missing codes, "000".
INSTANTIATE_TEST_SUITE_P(Vectors, LipSyncContents,
    ::testing::Values(ContentsCase {"count 0", lipSyncFile(0, 0, {1, 2, 3}), ""},
        ContentsCase {"digits and colon", lipSyncFile(4, 0, {0, 1, 9, 10}), "019:"},
        ContentsCase {"letters and the last code", lipSyncFile(3, 0, {17, 42, 79}), "AZ\x7F"},
        ContentsCase {"codes past the count are not read", lipSyncFile(2, 0, {5, 6, 7, 8}), "56"},
        ContentsCase {"short file reads missing codes as 0", lipSyncFile(5, 0, {1, 2, 3}), "12300"},
        ContentsCase {"spare bytes are ignored", lipSyncFile(3, 0, {1, 2, 3}, 255), "123"},
        ContentsCase {"file ends inside the count", platform::Bytes(17, 3), "000"},
        ContentsCase {"file ends before the count", platform::Bytes(10, 7), ""}, ContentsCase {"empty file", {}, ""},
        ContentsCase {"code 80 and above read as 0", lipSyncFile(5, 0, {80, 127, 208, 255, 1}), "00001"},
        ContentsCase {"count 200", withSize(lipSyncFile(200, 0, {}), 220, 2), std::string(200, '2')},
        ContentsCase {"count 300, high byte 1", withSize(lipSyncFile(44, 1, {}), 320, 9), std::string(300, '9')},
        ContentsCase {"count at the capacity", withSize(lipSyncFile(0x2F, 0x75, {}), 40000, 1),
            std::string(29999, '1')},
        ContentsCase {"count above the capacity", withSize(lipSyncFile(0x30, 0x75, {}), 40000, 1),
            std::string(29999, '1')},
        ContentsCase {"largest count", withSize(lipSyncFile(0xFF, 0xFF, {}), 70000, 4), std::string(29999, '4')}));

// A bundle on disk with a lip-sync folder, for lookups by name.
class LipSyncFolder : public ::testing::Test {
protected:
    // Every file holds different codes, so the text returned also tells which file was read. Those
    // outside LipSync and in its subfolder are decoys, and folder.LIP is a directory whose name
    // fits the pattern.
    void SetUp() override
    {
        resources = root / "Contents" / "Resources";
        fs::create_directories(resources / "LipSync" / "sub");
        fs::create_directories(resources / "LipSync" / "folder.LIP");
        write(resources / "LipSync" / "talk.LIP", lipSyncFile(3, 0, {1, 2, 3}));
        write(resources / "LipSync" / "7.LIP", lipSyncFile(1, 0, {7}));
        write(resources / "LipSync" / "sub" / "deep.LIP", lipSyncFile(1, 0, {4}));
        write(resources / "outside.LIP", lipSyncFile(1, 0, {5}));
        write(root / "abs.LIP", lipSyncFile(1, 0, {6}));
        fake = std::make_unique<test_double::FakePlatform>(root.string());
    }

    // The parent folder has to exist already, because an ofstream creates files but no
    // directories.
    static void write(const fs::path& path, const platform::Bytes& contents)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
    }

    const test_support::TempFolder scratch {"gg-lipsync"};
    // Initialised from scratch, so it has to stay declared after it.
    const fs::path root = scratch.path();
    fs::path resources;
    std::unique_ptr<test_double::FakePlatform> fake;
};

TEST_F(LipSyncFolder, FindsOnlyPlainNamesInsideTheFolder)
{
    struct Case {
        std::string name;
        std::string text;
    };
    // The last two names carry explicit lengths to keep their NULs. Cut at the NUL, the first
    // would read "talk" and find a file.
    const Case cases[] = {
        {"talk", "123"},
        {"7", "7"},
        {"Talk", ""},
        {"talk.LIP", ""},
        {"missing", ""},
        {"", ""},
        {"folder", ""},
        {"sub/deep", ""},
        {"../outside", ""},
        {"..", ""},
        {".", ""},
        {"/", ""},
        {(root / "abs").string(), ""},
        {"../../../abs", ""},
        {std::string("talk\0x", 6), ""},
        {std::string("\0talk", 5), ""},
    };
    // The quotes make an empty name visible in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(bridge::lipSyncTextForName(c.name), c.text) << '"' << c.name << '"';
}

TEST_F(LipSyncFolder, LinksAndSpecialFilesLeadNowhereOutsideTheFolder)
{
    const fs::path folder = resources / "LipSync";
    fs::create_symlink("talk.LIP", folder / "alias.LIP");
    // A link may lead into the subfolder, although the name "sub/deep" itself is refused: what
    // counts here is where the target lies.
    fs::create_symlink(folder / "sub" / "deep.LIP", folder / "deeplink.LIP");
    // A relative target is resolved from the folder of the link, so this one points to
    // Resources/outside.LIP, which exists but lies outside.
    fs::create_symlink("../outside.LIP", folder / "up.LIP");
    fs::create_symlink(resources / "outside.LIP", folder / "absolute.LIP");
    fs::create_symlink("/etc/passwd", folder / "evil.LIP");
    fs::create_symlink("nowhere.LIP", folder / "dangling.LIP");
    fs::create_symlink("..", folder / "parent");
    // Opening a FIFO for reading normally blocks until a writer opens it, so a lookup that did so
    // would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.LIP").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {"alias", "123"}, // a link that stays inside is followed
        {"deeplink", "4"}, {"up", ""}, {"absolute", ""}, {"evil", ""}, {"dangling", ""},
        {"pipe", ""}, // answered at once, not after a writer comes
    };
    for (const Case& c : cases)
        EXPECT_EQ(bridge::lipSyncTextForName(c.name), c.text) << c.name;
}

TEST_F(LipSyncFolder, AuthorDiagnosticsNameTheMissingFileAndTheFolder)
{
    const fs::path folder = resources / "LipSync";
    fs::create_symlink("../outside.LIP", folder / "up.LIP");
    const std::string where = " in " + folder.string();
    struct Case {
        std::string name;
        std::vector<std::string> lines; // with the diagnostics on
    };
    // A link that leads outside gets its own wording, since its name was found; a directory is
    // reported just like a missing file.
    const Case cases[] = {
        {"talk", {}},
        {"missing", {"LIPSYNC missing: no file missing.LIP" + where}},
        {"Talk", {"LIPSYNC Talk: no file Talk.LIP" + where}},
        {"../outside", {"LIPSYNC ../outside: no file ../outside.LIP" + where}},
        {"up", {"LIPSYNC up: up.LIP is no regular file inside the folder" + where}},
        {"folder", {"LIPSYNC folder: no file folder.LIP" + where}},
    };
    // With the diagnostics off, the same lookups have to log nothing at all.
    for (bool on : {false, true}) {
        fake->systemLog.authorDiagnostics = on;
        for (const Case& c : cases) {
            // The log gathers lines across calls, so it is emptied before each lookup.
            fake->systemLog.lines.clear();
            bridge::lipSyncTextForName(c.name);
            EXPECT_EQ(fake->systemLog.lines, on ? c.lines : std::vector<std::string> {}) << c.name << " " << on;
        }
    }
}

TEST_F(LipSyncFolder, LooksUpTypeLipInTheLipSyncFolder)
{
    bridge::lipSyncTextForName("talk");
    // Index 0 asks for the bundle lookup to be the first call logged, with name, type and folder
    // as separate arguments.
    EXPECT_EQ(fake->log.indexOf("bundle.pathForResourceOfTypeInDirectory talk LIP LipSync -> "), 0);
}

TEST_F(LipSyncFolder, UnreadablePathsGiveTheEmptyText)
{
    // The first path is a directory, the second does not exist; neither may throw.
    EXPECT_EQ(bridge::lipSyncTextAtPath((resources / "LipSync").string()), "");
    EXPECT_EQ(bridge::lipSyncTextAtPath((resources / "nothing.LIP").string()), "");
}

TEST_F(LipSyncFolder, LongFileIsCutNotRefused)
{
    platform::Bytes file = lipSyncFile(2, 0, {3, 4});
    // The count stays 2, so nearly 200000 filler bytes must neither show in the text nor cause the
    // file to be rejected.
    file.resize(200000, 0xFF);
    write(resources / "LipSync" / "long.LIP", file);
    EXPECT_EQ(bridge::lipSyncTextForName("long"), "34");
}

} // namespace
