/*
 * Runs the pack tool's commands on files in a temporary folder and checks exit status, standard
 * output and standard error. Containers come either from the tool's own build or, where a test
 * needs an index that build would not write, from a ContainerImage serialized to disk. Expected
 * CRCs and decrypted bytes are taken from zlib and OpenSSL through the fixture, so the tool is not
 * measured against itself. Status 0 means success, 1 a cat request that is not served, and 2 a bad
 * call, an unusable file or a verify that found a problem.
 */
#include "tests/content/ContainerFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace {

namespace fs = std::filesystem;
using content_test::Bytes;
using content_test::runPackTool;
using content_test::ToolRun;

constexpr const char* kKeyHex = content_test::kTestKeyHex;
constexpr const char* kIVHex = content_test::kTestIVHex;

// Pads with zeros to eight digits, since the CRCs are compared as text with the tool's output:
// 0x1a must become "0000001a". Eight digits and the terminator fill the nine characters exactly.
std::string hex8(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A file that can't be opened gives an empty result, the same as an empty file, so callers check
// the tool's status before they rely on the bytes.
Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A final newline adds no extra line: "a\n" and "a" both give one, and empty text gives none. The
// tests for a single message on standard error rest on this count.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Puts the key options in front of the command, where the tool expects them. Tests that call
// runPackTool without this use the key material the tool falls back on, so a container has to be
// built and read the same way, both with or both without.
std::vector<std::string> withKeys(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--key", kKeyHex, "--iv", kIVHex});
    return arguments;
}

// Each test gets its own fixture object and so its own folder, with the input tree in src and the
// container beside it as out.bin. Keeping the two apart lets outputFolderEntries show what a build
// left behind.
class PackToolTest : public ::testing::Test {
protected:
    fs::path root() const { return work.path(); }
    fs::path source() const { return root() / "src"; }
    std::string output() const { return (root() / "out.bin").string(); }

    void addSource(const std::string& relative, const Bytes& content)
    {
        content_test::writeFile(source() / relative, content);
    }

    // The files left in the output folder apart from the source tree.
    std::vector<std::string> outputFolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root()))
            if (entry.path().filename() != "src")
                names.push_back(entry.path().filename().string());
        // The directory iterator's order is unspecified, so the names are sorted to be compared
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempFolder work {"gg-pack"};
};

// Follows one container through build, list, cat and verify. The listed ranges are decrypted with
// OpenSSL directly, so an error shared by the tool's own writing and reading would still show
// here.
TEST_F(PackToolTest, BuildsAContainerThatTheServiceAnswersFrom)
{
    const Bytes menu = content_test::patternBytes(600000, 1); // two chunks
    const Bytes song = content_test::patternBytes(3000, 2);
    addSource("data/wrapper/swf/Menu.swf", menu);
    addSource("data/wrapper/swf/songs/Song.swf", song);
    // An empty file must still get an entry, with start equal to end, or its request could not be
    // told from one for an unknown movie.
    addSource("data/wrapper/swf/Empty.swf", {});

    ToolRun build = runPackTool(withKeys({"build", source().string(), output()}));
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.err, "");
    // Anything a build writes on the way to its output must be gone by now: a leftover beside
    // out.bin would appear in this list.
    EXPECT_EQ(outputFolderEntries(), std::vector<std::string> {"out.bin"});

    // list: every key's CRC (zlib) with a range whose bytes OpenSSL decrypts to the file.
    ToolRun list = runPackTool(withKeys({"list", output()}));
    ASSERT_EQ(list.status, 0) << list.err;
    const Bytes container = readBytes(output());
    std::unordered_map<std::string, std::pair<long, long>> ranges;
    for (const std::string& line : lines(list.out)) {
        char crc[9] = {};
        long start = 0;
        long end = 0;
        // The width of 8 keeps the CRC within its nine characters, and the result 3 means that
        // CRC, start and end were all read.
        ASSERT_EQ(std::sscanf(line.c_str(), "%8[0-9a-f]\t%ld\t%ld", crc, &start, &end), 3) << line;
        ranges[crc] = {start, end};
    }
    // Keyed by CRC, so two lines with the same CRC would collapse into one and fail this count.
    ASSERT_EQ(ranges.size(), 3u) << list.out;
    const std::pair<const char*, const Bytes*> movies[] = {{"DATA/WRAPPER/SWF/MENU.SWF", &menu},
        {"DATA/WRAPPER/SWF/SONGS/SONG.SWF", &song}, {"DATA/WRAPPER/SWF/EMPTY.SWF", nullptr}};
    for (const auto& [key, body] : movies) {
        auto range = ranges.find(hex8(content_test::zlibCrc32(key)));
        ASSERT_NE(range, ranges.end()) << key;
        // Offsets count from the start of the container and the end is exclusive, so the
        // difference is the movie's length. The empty movie gives an empty slice.
        const Bytes encrypted(container.begin() + range->second.first, container.begin() + range->second.second);
        // Each slice is decrypted from the same IV by itself, which holds only if the build starts
        // the cipher afresh for each movie instead of carrying its state over from the one before.
        // CFB keeps the length, so no padding has to be cut off.
        EXPECT_TRUE(content_test::opensslCfb128(content_test::kTestKey, content_test::kTestIV, encrypted, false)
            == (body ? *body : Bytes {}))
            << key;
    }

    // cat: the service's bytes, whatever the URL's case and base.
    for (const char* url : {"file:///c/data/wrapper/swf/Menu.swf", "gg://host/x/DATA/Wrapper/swf/menu.SWF"}) {
        ToolRun cat = runPackTool(withKeys({"cat", output(), url}));
        EXPECT_EQ(cat.status, 0) << url << cat.err;
        EXPECT_TRUE(bytesOf(cat.out) == menu) << url;
    }
    ToolRun empty = runPackTool(withKeys({"cat", output(), "file:///data/wrapper/swf/Empty.swf"}));
    // The status matters as much as the empty output: a key without an entry prints nothing
    // either, but exits with 1.
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");

    ToolRun verify = runPackTool(withKeys({"verify", output(), source().string()}));
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_NE(verify.out.find("3 entries"), std::string::npos) << verify.out;
    EXPECT_NE(verify.out.find("OK"), std::string::npos) << verify.out;
    // Without a source folder verify looks at the container alone.
    EXPECT_EQ(runPackTool(withKeys({"verify", output()})).status, 0);

    // The same container read with other key material is not this content.
    EXPECT_NE(runPackTool({"verify", output(), source().string()}).status, 0);
    addSource("data/wrapper/swf/Extra.swf", bytesOf("new"));
    ToolRun changed = runPackTool(withKeys({"verify", output(), source().string()}));
    // The container is unchanged; the folder now has a file that it lacks, which verify must
    // report by name.
    EXPECT_EQ(changed.status, 2);
    EXPECT_NE(changed.err.find("Extra.swf"), std::string::npos) << changed.err;
}

// A one-movie index is 12 bytes, and the zeros past it read as CRCs with
// empty ranges near its end, more of them the more zero bytes its end
// offset has: the read-back must not take those for entries of its own.
TEST_F(PackToolTest, ACourseOfOneMovieBuildsWhateverItsLength)
{
    // With the movie starting at 0, the index ends in the length's big-endian bytes. 2^24 is 01 00
    // 00 00, with three zero bytes at the end; 2^21 is 00 20 00 00, with two; 20480 (00 00 50 00)
    // and 256 (00 00 01 00) have one. Each zero byte is a further place where a CRC of zeros could
    // seem to begin.
    for (std::size_t length : {std::size_t(1) << 21, std::size_t(1) << 24, std::size_t(20480), std::size_t(256)}) {
        SCOPED_TRACE(length);
        fs::remove_all(source());
        addSource("data/wrapper/swf/Child.swf", content_test::patternBytes(length, 3));
        // From the second round on, out.bin exists already, so the build also has to replace an
        // older container.
        ToolRun build = runPackTool(withKeys({"build", source().string(), output()}));
        ASSERT_EQ(build.status, 0) << build.err;
        ToolRun verify = runPackTool(withKeys({"verify", output(), source().string()}));
        EXPECT_EQ(verify.status, 0) << verify.err;
        EXPECT_NE(verify.out.find("1 entries"), std::string::npos) << verify.out;
        ToolRun list = runPackTool(withKeys({"list", output()}));
        // An entry wrongly read from the zeros at the index's end would show up here as a second
        // line.
        EXPECT_EQ(lines(list.out).size(), 1u) << list.out;
    }
}

TEST_F(PackToolTest, KeyPrintsTheServicesEntryKeyAndCRC)
{
    struct Case {
        const char* url;
        const char* key;
    };
    for (const Case& c : {Case {"file:///c/data/wrapper/swf/Menu.swf", "DATA/WRAPPER/SWF/MENU.SWF"},
             Case {"http://example.com/a.swf?x=1", "//EXAMPLE.COM/A.SWF?X=1"},
             Case {"gg://h/data/wrapper/swf/data/wrapper/swf/b.swf", "DATA/WRAPPER/SWF/B.SWF"}}) {
        // The key is upper case and begins at the last data/wrapper/swf in the URL, as the doubled
        // path shows; a URL without that folder keeps everything after the scheme's colon, query
        // included. The command works without key options, as it reads no container.
        ToolRun run = runPackTool({"key", c.url});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string(c.key) + "\t" + hex8(content_test::zlibCrc32(c.key)) + "\n");
    }
}

// Each case must give its exact status and a single line on standard error that contains the given
// words, so scripts can rely on the one and people on the other.
TEST_F(PackToolTest, FailuresExitWithOneLineOnStandardError)
{
    addSource("data/wrapper/swf/Menu.swf", bytesOf("movie"));
    ASSERT_EQ(runPackTool(withKeys({"build", source().string(), output()})).status, 0);
    content_test::ContainerImage badLength;
    badLength.addMovie("DATA/WRAPPER/SWF/MENU.SWF", bytesOf("movie"));
    // One above 4048, the number the message for this container has to name.
    badLength.lengthField = 4049;
    const std::string rejected = (root() / "rejected.bin").string();
    content_test::writeFile(rejected, badLength.serialize());
    // One sound movie beside the bad entry: with none inside the file the
    // index would count as not decrypted at all.
    content_test::ContainerImage outside;
    outside.movieArea = Bytes(10, 0);
    // Starts inside the movie area but ends far beyond the file. cat must refuse such a range
    // rather than print the part that exists.
    outside.addEntry(content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF"), 5, 100000);
    outside.addMovie("DATA/WRAPPER/SWF/SOUND.SWF", bytesOf("sound"));
    const std::string outsideRange = (root() / "outside.bin").string();
    content_test::writeFile(outsideRange, outside.serialize());
    // A range inside the file that ends in the index behind the movie area.
    content_test::ContainerImage intoIndex;
    intoIndex.movieArea = Bytes(10, 0);
    intoIndex.addMovie("DATA/WRAPPER/SWF/SOUND.SWF", bytesOf("sound"));
    // The movie area is 10 + 5 = 15 bytes long, so an end of 20 lies five bytes into what follows
    // it. The range stays inside the file, which is why a check against the file's size alone
    // would let it pass.
    intoIndex.addEntry(content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF"), 5, 20);
    const std::string intoIndexRange = (root() / "into-index.bin").string();
    content_test::writeFile(intoIndexRange, intoIndex.serialize());
    const std::string shortFile = (root() / "short.bin").string();
    content_test::writeFile(shortFile, Bytes(320, 1));
    const std::string missing = (root() / "missing.bin").string();
    const std::string menuURL = "file:///data/wrapper/swf/Menu.swf";

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string mentions;
    };
    // withKeys puts good key options before each of these, so the empty first case is a call with
    // keys but no command, and the --key and --iv cases repeat an option with a bad value. The IV
    // case has the right length, 32, but ends in a "g". The same rejected container gives 2 for
    // list, which can't do its work, and 1 for cat, where the request is merely not served; a
    // missing file or a malformed URL gives 2 for cat as well.
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"pack"}, 2, "pack"},
        {{"list"}, 2, "list"},
        {{"build", "a"}, 2, "build"},
        {{"verify", "a", "b", "c"}, 2, "verify"},
        {{"--key"}, 2, "--key"},
        {{"--key", "123", "list", output()}, 2, "123"},
        {{"--iv", std::string(31, 'a') + "g", "list", output()}, 2, "--iv"},
        {{"--frobnicate", "list", output()}, 2, "--frobnicate"},
        {{"list", missing}, 2, "missing.bin"},
        {{"list", root().string()}, 2, root().string()},
        {{"list", shortFile}, 2, "short.bin"},
        {{"list", rejected}, 2, "4048"},
        {{"key", "not a url"}, 2, "not a url"},
        {{"cat", output(), "file:///data/wrapper/swf/Other.swf"}, 1, "DATA/WRAPPER/SWF/OTHER.SWF"},
        {{"cat", output(), "file:///data/wrapper/swf/Menu.txt"}, 1, ".swf"},
        {{"cat", rejected, menuURL}, 1, "rejected"},
        {{"cat", outsideRange, menuURL}, 1, "outside"},
        {{"cat", missing, menuURL}, 2, "missing.bin"},
        {{"cat", output(), "bad url"}, 2, "bad url"},
        {{"verify", outsideRange}, 2, "not inside the movie area"},
        {{"verify", intoIndexRange}, 2, "not inside the movie area"},
        {{"verify", shortFile}, 2, "short.bin"},
        {{"build", (root() / "nowhere").string(), output()}, 2, "nowhere"},
        {{"build", source().string(), (root() / "no/such/dir/out.bin").string()}, 2, "out.bin"},
    };
    for (const Case& c : cases) {
        ToolRun run = runPackTool(withKeys(c.arguments));
        std::string shown;
        for (const auto& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(run.status, c.status) << shown << run.err;
        EXPECT_EQ(lines(run.err).size(), 1u) << shown << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << shown << run.err;
        // The test for empty arguments has to come before arguments[0], as the first case has
        // none. A failed cat must leave standard output empty, so that redirected output never
        // holds part of a movie.
        if (c.status != 0 && !c.arguments.empty() && c.arguments[0] == "cat") {
            EXPECT_EQ(run.out, "") << shown;
        }
    }
}

// Two keys with the same CRC-32, found once by a search over DATA/WRAPPER/SWF/<n>.SWF.
std::pair<std::string, std::string> collidingNames()
{
    // The names are digits and capitals, so turning them into keys leaves them as they are and
    // they can serve both as file names and as the ends of keys.
    std::pair<std::string, std::string> names {"29685295.SWF", "32060020.SWF"};
    // The CRC is taken over the whole key and not the file name, so the pair is confirmed with its
    // folder in front. Without a true collision the "same CRC" case would test nothing.
    EXPECT_EQ(content_test::zlibCrc32("DATA/WRAPPER/SWF/" + names.first),
        content_test::zlibCrc32("DATA/WRAPPER/SWF/" + names.second));
    return names;
}

// A lookup knows entries by CRC alone, so two files with one CRC can't both be served and the
// build must refuse them. The refusal has to come without touching a container that is already at
// the output path.
TEST_F(PackToolTest, RefusedBuildsNameTheFilesAndLeaveTheOutputAlone)
{
    addSource("data/wrapper/swf/Menu.swf", bytesOf("first"));
    ASSERT_EQ(runPackTool({"build", source().string(), output()}).status, 0);
    // Taken from a successful build, so that a refused one has real content to damage.
    const Bytes before = readBytes(output());

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::uint64_t>> files; // relative path, size (sparse)
        std::vector<std::string> mentions;
    };
    const auto [first, second] = collidingNames();
    std::vector<std::pair<std::string, std::uint64_t>> tooMany;
    tooMany.reserve(338);
    // An entry takes 12 bytes: 338 of them need 4056, more than the 4048 the message names, while
    // 337 would need 4044 and fit.
    for (int i = 0; i < 338; ++i)
        tooMany.push_back({"data/wrapper/swf/m" + std::to_string(i) + ".swf", 1});
    // The two names of the first case are separate files only where the file system tells capitals
    // from small letters. In the case of the large files, 2^30 + 2^30 is 2^31, one more than a
    // signed 32-bit offset can hold, and the message names b.swf, whose end goes over.
    const Case cases[] = {
        {"same key", {{"data/wrapper/swf/menu.swf", 3}, {"data/wrapper/swf/MENU.swf", 3}}, {"menu.swf", "MENU.swf"}},
        {"same CRC", {{"data/wrapper/swf/" + first, 3}, {"data/wrapper/swf/" + second, 3}}, {first, second}},
        {"too many", tooMany, {"338", "4048"}},
        {"offsets past 2^31", {{"data/wrapper/swf/a.swf", 1u << 30}, {"data/wrapper/swf/b.swf", 1u << 30}},
            {"b.swf", "2^31"}},
        {"nothing", {}, {"no files"}},
    };
    for (const Case& c : cases) {
        const fs::path folder = root() / "case";
        fs::remove_all(folder);
        // Needed for the case without files: nothing else would create the folder, and a missing
        // folder is a different error from an empty one.
        fs::create_directories(folder);
        for (const auto& [relative, size] : c.files) {
            content_test::writeFile(folder / relative, {});
            // Growing an empty file sets its size without writing the content, which file systems
            // with sparse files store in next to no space. The two files of 2^30 bytes depend on
            // this to stay cheap.
            fs::resize_file(folder / relative, size);
        }
        ToolRun run = runPackTool({"build", folder.string(), output()});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(lines(run.err).size(), 1u) << c.name << run.err;
        for (const std::string& word : c.mentions)
            EXPECT_NE(run.err.find(word), std::string::npos) << c.name << ": " << run.err;
        EXPECT_TRUE(readBytes(output()) == before) << c.name;
        // Besides the case's own folder there must be just the old container, with no half-written
        // file next to it.
        EXPECT_EQ(outputFolderEntries(), (std::vector<std::string> {"case", "out.bin"})) << c.name;
    }
}

// One file is neither below data/wrapper/swf nor a .swf, and the other has a space in its name.
// Both are worth a warning but do not stop the build.
TEST_F(PackToolTest, WarnsAboutFilesNoRequestCanReach)
{
    addSource("data/wrapper/swf/Menu.swf", bytesOf("m"));
    addSource("readme.txt", bytesOf("r"));
    addSource("data/wrapper/swf/My Song.swf", bytesOf("s"));
    ToolRun run = runPackTool({"build", source().string(), output()});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto warnings = lines(run.err);
    // One line for each of the two files, and so none for Menu.swf.
    ASSERT_EQ(warnings.size(), 2u) << run.err;
    EXPECT_NE(run.err.find("readme.txt"), std::string::npos);
    EXPECT_NE(run.err.find("My Song.swf"), std::string::npos);
    // The two files that drew warnings don't make the container differ from its folder in verify's
    // eyes.
    EXPECT_EQ(runPackTool({"verify", output(), source().string()}).status, 0);
}

TEST_F(PackToolTest, OutputInsideTheSourceIsNotPackedAgain)
{
    addSource("data/wrapper/swf/Menu.swf", bytesOf("m"));
    const std::string inside = (source() / "glyphgrove.bin").string();
    ASSERT_EQ(runPackTool({"build", source().string(), inside}).status, 0);
    // The first build left its container among the source files. If the second took it for input,
    // the list below would have two lines, and the container would grow with each build.
    ToolRun again = runPackTool({"build", source().string(), inside});
    EXPECT_EQ(again.status, 0) << again.err;
    ToolRun list = runPackTool({"list", inside});
    EXPECT_EQ(lines(list.out).size(), 1u) << list.out;
}

} // namespace

namespace {

TEST_F(PackToolTest, KeyFileStandsForKeyAndIV)
{
    addSource("data/wrapper/swf/Menu.swf", bytesOf("movie"));
    const std::string keyFile = (root() / "course.key").string();
    // The key stands on the first line and the IV on the second; the order matters, as both are 32
    // hex digits and could not be told apart.
    content_test::writeFile(keyFile, bytesOf(std::string(kKeyHex) + "\n" + kIVHex + "\n"));
    ToolRun build = runPackTool({"--key-file", keyFile, "build", source().string(), output()});
    ASSERT_EQ(build.status, 0) << build.err;
    // Readable with the same material given either way, and the movie decrypts.
    EXPECT_EQ(runPackTool(withKeys({"verify", output(), source().string()})).status, 0);
    ToolRun cat = runPackTool({"--key-file", keyFile, "cat", output(), "file:///data/wrapper/swf/Menu.swf"});
    EXPECT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(cat.out, "movie");

    // Blank lines, white space and capitals are fine.
    const std::string loose = (root() / "loose.key").string();
    std::string upper = kKeyHex;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // A blank line, indentation and a blank before the line end surround the key, and a tab comes
    // before the IV. Both lines end in CR LF, as from a Windows editor.
    content_test::writeFile(loose, bytesOf("\n  " + upper + " \r\n\n\t" + kIVHex + "\r\n"));
    EXPECT_EQ(runPackTool({"--key-file", loose, "verify", output(), source().string()}).status, 0);

    // A bad key file names what is wrong and never echoes the file's digits.
    const std::string secret = "a1f21ceeaab95adb242958711c60b9f0";
    struct Case {
        const char* name;
        std::optional<std::string> text; // none: no such file
        std::string mentions;
    };
    // The number of lines is judged before their form: two keys on one line still make two lines
    // with the next, so the complaint is about the key and not the count. The short key has 31
    // digits, while the bad IV has 32 characters of which the last is no hex digit.
    const Case cases[] = {
        {"missing", std::nullopt, "not a readable file"},
        {"empty", "", "found 0"},
        {"key only", secret + "\n", "found 1"},
        {"three lines", secret + "\n" + secret + "\n" + secret + "\n", "found 3"},
        {"short key", secret.substr(1) + "\n" + secret + "\n", "the key is not 32 hex digits"},
        {"bad IV", secret + "\n" + secret.substr(0, 31) + "x\n", "the IV is not 32 hex digits"},
        {"both on one line", secret + " " + secret + "\n" + secret + "\n", "the key"},
        {"huge", std::string(5000, '0'), "too long"},
    };
    for (const Case& c : cases) {
        const std::string file = (root() / (std::string(c.name) + ".key")).string();
        if (c.text)
            content_test::writeFile(file, bytesOf(*c.text));
        // out.bin is a good container from the build above, so the failure can come only from the
        // key file.
        ToolRun run = runPackTool({"--key-file", file, "list", output()});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(lines(run.err).size(), 1u) << c.name << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(file), std::string::npos) << c.name << ": " << run.err;
        // The first eight digits are enough to catch a message that quotes a line whole or cut
        // short. The file's path is wanted in the message, its content is not.
        EXPECT_EQ(run.err.find(secret.substr(0, 8)), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    EXPECT_EQ(runPackTool({"--key-file"}).status, 2);
}

// A wrong key still decrypts to bytes, just meaningless ones, so the tool has to judge by the
// result: an index with no entry inside the file counts as not decrypted. That must be said
// plainly instead of listing noise or calling a movie missing.
TEST_F(PackToolTest, AnIndexReadWithTheWrongKeyIsCalledSoNotListed)
{
    addSource("data/wrapper/swf/Menu.swf", bytesOf("movie"));
    addSource("data/wrapper/swf/Rocket.swf", bytesOf("rocket"));
    ASSERT_EQ(runPackTool(withKeys({"build", source().string(), output()})).status, 0);
    // A container whose only entry points past its end reads the same way.
    content_test::ContainerImage nowhere;
    nowhere.movieArea = Bytes(10, 0);
    nowhere.addEntry(content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF"), 5, 100000);
    const std::string nowherePath = (root() / "nowhere.bin").string();
    content_test::writeFile(nowherePath, nowhere.serialize());

    // The IV stays the right one, so the key alone makes the difference.
    const std::vector<std::string> otherKey = {"--key", "ffeeddccbbaa99887766554433221100", "--iv", kIVHex};
    const std::string url = "file:///data/wrapper/swf/Menu.swf";
    struct Case {
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {{"list", output()}},
        {{"cat", output(), url}},
        {{"verify", output()}},
        {{"verify", output(), source().string()}},
        {withKeys({"list", nowherePath})},
        {withKeys({"cat", nowherePath, url})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // The cases made by withKeys bring the right key and keep it; the others get the wrong
        // one. Either way four words of options come first, so the command is arguments[4] below.
        if (arguments[0] != "--key")
            arguments.insert(arguments.begin(), otherKey.begin(), otherKey.end());
        std::string shown;
        for (const auto& a : arguments)
            shown += a + " ";
        ToolRun run = runPackTool(arguments);
        // For cat too this is 2 and not the 1 of a missing entry, since nothing can be said about
        // what the container holds.
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(lines(run.err).size(), 1u) << shown << run.err;
        EXPECT_NE(run.err.find("the index does not decrypt: wrong key or IV?"), std::string::npos) << shown << run.err;
        // No offsets, no movie bytes.
        if (arguments[4] != "verify") {
            EXPECT_EQ(run.out, "") << shown;
        }
    }
}

TEST_F(PackToolTest, HelpAndVersion)
{
    ToolRun help = runPackTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word :
        {"Usage: glyphgrove-pack", "build SOURCE_DIR OUTPUT", "--key-file FILE", "--version", "Exit status"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    ToolRun version = runPackTool({"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so the version has to stand alone on its line, with nothing
    // before or after.
    EXPECT_EQ(version.out, std::string("glyphgrove-pack ") + GG_VERSION + "\n");
}

} // namespace

namespace {

// The two folders differ on purpose: Extra.swf is in the source and so in the container but not in
// the course, while the main movie and the lip-sync files are in the course alone.
TEST_F(PackToolTest, ListAndVerifyReadACourseFolderAsTheBuildPacksIt)
{
    // The course folder: main movie, lip-sync folder and movies; the
    // container holds the movies only, as the build packs them.
    const fs::path course = root() / "course";
    const Bytes menu = bytesOf("menu movie");
    content_test::writeFile(course / "GlyphGrove.swf", bytesOf("main movie"));
    content_test::writeFile(course / "LipSync/hello.LIP", bytesOf("lips"));
    content_test::writeFile(course / "LipSync/rocket.txt", bytesOf("1 2 3"));
    content_test::writeFile(course / "data/wrapper/swf/Menu.swf", menu);
    content_test::writeFile(course / "data/wrapper/swf/songs/Song.swf", bytesOf("song"));
    addSource("data/wrapper/swf/Menu.swf", menu);
    addSource("data/wrapper/swf/songs/Song.swf", bytesOf("song"));
    addSource("data/wrapper/swf/Extra.swf", bytesOf("not in the course"));
    ASSERT_EQ(runPackTool(withKeys({"build", source().string(), output()})).status, 0);

    // list names each entry by the course's file where it has one.
    ToolRun list = runPackTool(withKeys({"list", output(), course.string()}));
    ASSERT_EQ(list.status, 0) << list.err;
    std::unordered_map<std::string, std::string> named; // CRC -> the line's fourth column, if any
    for (const std::string& line : lines(list.out)) {
        const std::size_t crcEnd = line.find('\t');
        // Finds the third tab by searching from behind the second, which the inner call finds. In
        // "0000001a\t0\t10\tdata/x.swf" the tabs are at 8, 10 and 13, so the name starts at 14; a
        // line without a third tab has no name.
        const std::size_t third = line.find('\t', line.find('\t', crcEnd + 1) + 1);
        named[line.substr(0, crcEnd)] = third == std::string::npos ? "" : line.substr(third + 1);
    }
    // The entry for Extra.swf is still listed, but without a name: the container stores CRCs, and
    // no file in the course folder has this one.
    EXPECT_EQ(named,
        (std::unordered_map<std::string, std::string> {{hex8(content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF")),
                                                           "data/wrapper/swf/Menu.swf"},
            {hex8(content_test::zlibCrc32("DATA/WRAPPER/SWF/SONGS/SONG.SWF")), "data/wrapper/swf/songs/Song.swf"},
            {hex8(content_test::zlibCrc32("DATA/WRAPPER/SWF/EXTRA.SWF")), ""}}))
        << list.out;
    // Without a folder the three columns stay as they were.
    ToolRun bare = runPackTool(withKeys({"list", output()}));
    for (const std::string& line : lines(bare.out))
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;

    // verify: the main movie and LipSync/ are no problems; the movie the
    // course lacks still is.
    ToolRun extra = runPackTool(withKeys({"verify", output(), course.string()}));
    EXPECT_EQ(extra.status, 2);
    EXPECT_EQ(lines(extra.err).size(), 1u) << extra.err;
    // For the same reason verify can report the surplus entry only by its CRC.
    EXPECT_NE(extra.err.find(hex8(content_test::zlibCrc32("DATA/WRAPPER/SWF/EXTRA.SWF"))), std::string::npos)
        << extra.err;
    fs::remove(source() / "data/wrapper/swf/Extra.swf");
    ASSERT_EQ(runPackTool(withKeys({"build", source().string(), output()})).status, 0);
    ToolRun sound = runPackTool(withKeys({"verify", output(), course.string()}));
    EXPECT_EQ(sound.status, 0) << sound.err;
    // The course folder holds five files, of which Menu.swf and Song.swf are compared; the main
    // movie and the two in LipSync are left out of the count.
    EXPECT_NE(sound.out.find("2 files compared"), std::string::npos) << sound.out;

    // A container packed from the whole course folder holds the main movie
    // and the lip-sync files too: verify says so.
    const std::string whole = (root() / "whole.bin").string();
    ASSERT_EQ(runPackTool(withKeys({"build", course.string(), whole})).status, 0);
    ToolRun packedTooMuch = runPackTool(withKeys({"verify", whole, course.string()}));
    EXPECT_EQ(packedTooMuch.status, 2);
    // A file at the top of the packed folder has just its upper-case name as key, with no
    // data/wrapper/swf before it.
    EXPECT_NE(packedTooMuch.err.find(hex8(content_test::zlibCrc32("GLYPHGROVE.SWF"))), std::string::npos)
        << packedTooMuch.err;
}

// A lookup searches the index byte by byte, so entries need not start at multiples of 12. The tool
// has to find them at any position, as the application does.
TEST_F(PackToolTest, IndexesOffTheGridAreListedVerifiedAndServed)
{
    const Bytes menu = content_test::patternBytes(300, 7);
    content_test::ContainerImage offGrid; // entries behind three bytes of padding
    // Three bytes of padding put the two entries at bytes 3 and 15, where a reader stepping by 12
    // from the start would miss both.
    offGrid.plainIndex = Bytes(3, 0xEE);
    offGrid.addMovie("DATA/WRAPPER/SWF/MENU.SWF", menu);
    offGrid.addMovie("DATA/WRAPPER/SWF/ROCKET.SWF", bytesOf("rocket"));
    content_test::ContainerImage fourBytes; // one CRC: the empty movie 0 to 0
    content_test::appendBigEndian32(fourBytes.plainIndex, content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF"));
    struct Case {
        const char* name;
        content_test::ContainerImage image;
        std::string listing;
        Bytes menu;
    };
    const std::string menuCrc = hex8(content_test::zlibCrc32("DATA/WRAPPER/SWF/MENU.SWF"));
    // The 4-byte index has no room for a start and an end; both read as zero, which makes an empty
    // movie and a valid one. The listings are compared whole, so their order and the absence of
    // further entries are checked too.
    const Case cases[] = {
        {"off the grid", offGrid,
            menuCrc + "\t0\t300\n" + hex8(content_test::zlibCrc32("DATA/WRAPPER/SWF/ROCKET.SWF")) + "\t300\t306\n",
            menu},
        {"a 4-byte index", fourBytes, menuCrc + "\t0\t0\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content_test::writeFile(output(), c.image.serialize());
        ToolRun list = runPackTool(withKeys({"list", output()}));
        EXPECT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(list.out, c.listing);
        ToolRun verify = runPackTool(withKeys({"verify", output()}));
        EXPECT_EQ(verify.status, 0) << verify.err;
        ToolRun cat = runPackTool(withKeys({"cat", output(), "file:///data/wrapper/swf/Menu.swf"}));
        EXPECT_EQ(cat.status, 0) << cat.err;
        EXPECT_TRUE(bytesOf(cat.out) == c.menu);
        // A key the index lacks is missing, not a wrong key.
        ToolRun other = runPackTool(withKeys({"cat", output(), "file:///data/wrapper/swf/Other.swf"}));
        // The index has an entry inside the file in both cases and so counts as decrypted, which
        // makes this an ordinary missing movie with status 1.
        EXPECT_EQ(other.status, 1);
        EXPECT_NE(other.err.find("no entry for key DATA/WRAPPER/SWF/OTHER.SWF"), std::string::npos) << other.err;
    }
}

} // namespace
