// The first-frame action that gives a movie its SetVariable callback.
#include "platform/linux/flashview/SwfActionInjector.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

using platform::Bytes;
using platform::linux_desktop::withSetVariableCallback;

namespace {

// Builds small SWF movies in memory, passes them through withSetVariableCallback and takes the
// result apart again to see where the added action landed and what it holds. A list of tags
// becomes file bytes in movie(), and read() turns the returned bytes back into tags, inflating
// them first if needed. The tests then compare tag codes and bodies, or walk the action's bytecode
// record by record. The writer and the reader must agree on the header and tag layout, so a change
// to one needs the same change in the other.
constexpr std::uint16_t kShowFrame = 1;
constexpr std::uint16_t kSetBackgroundColor = 9;
constexpr std::uint16_t kDoAction = 12;
constexpr std::uint16_t kDefineShape = 2;
constexpr std::uint16_t kFileAttributes = 69;
constexpr std::uint16_t kMetadata = 77;

struct Tag {
    std::uint16_t code;
    Bytes body;
    // Forces the six-byte tag header on a body short enough for the two-byte one. read() doesn't
    // record which form it met, so this stays false in the tags it returns.
    bool longForm = false;
};

// SWF integers are stored low byte first, so 24 << 8 is written as 00 18.
void put16(Bytes& out, unsigned value)
{
    out.push_back(std::uint8_t(value & 0xff));
    out.push_back(std::uint8_t((value >> 8) & 0xff));
}

void put32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// A movie of the given tags (an End tag is added), 1024 × 768 at 24 fps.
Bytes movie(const std::vector<Tag>& tags, char signature = 'F', std::uint8_t version = 8)
{
    Bytes body;
    // RECT of 16-bit fields: 0, 20480, 0, 15360 twips (5 + 4 × 16 bits).
    std::vector<bool> bits;
    // Bit fields run from the highest bit down, unlike the byte order of the whole integers.
    auto putBits = [&bits](unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back((value >> i) & 1);
    };
    putBits(16, 5);
    for (unsigned field : {0u, 20480u, 0u, 15360u})
        putBits(field, 16);
    // The rectangle has 69 bits and what follows starts on a byte boundary, so three zero bits
    // fill it up to 72, which makes nine bytes.
    while (bits.size() % 8)
        bits.push_back(false);
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        std::uint8_t byte = 0;
        for (std::size_t j = 0; j < 8; ++j)
            byte = std::uint8_t(byte << 1 | (bits[i + j] ? 1 : 0));
        body.push_back(byte);
    }
    // The frame rate is 8.8 fixed point, with the whole frames in the high byte.
    put16(body, 24 << 8);
    // The frame count is 1 whatever the tags say, even for a movie given two ShowFrame tags.
    put16(body, 1);
    for (const Tag& tag : tags) {
        // The low six bits of a tag header hold the length, and 0x3f there means that a 32-bit
        // length follows. A body of 63 bytes or more therefore needs the long form: the 80-byte
        // shape gets BF 00, then 50 00 00 00.
        if (tag.longForm || tag.body.size() >= 0x3f) {
            put16(body, unsigned(tag.code << 6) | 0x3f);
            put32(body, std::uint32_t(tag.body.size()));
        } else {
            put16(body, unsigned(tag.code << 6) | unsigned(tag.body.size()));
        }
        body.insert(body.end(), tag.body.begin(), tag.body.end());
    }
    put16(body, 0);

    Bytes out = {std::uint8_t(signature), 'W', 'S', version};
    // The length counts the eight header bytes and the body before compression, in a compressed
    // movie too.
    put32(out, std::uint32_t(8 + body.size()));
    // Only what follows the first eight bytes is compressed. compress() sets size to the bytes it
    // really used, and the buffer is cut down to that from its upper bound.
    if (signature == 'C') {
        uLongf size = compressBound(uLong(body.size()));
        Bytes packed(size);
        compress(packed.data(), &size, body.data(), uLong(body.size()));
        packed.resize(size);
        out.insert(out.end(), packed.begin(), packed.end());
    } else {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// The file as a reader finds it: the uncompressed body and its tags.
struct ReadMovie {
    std::uint32_t declaredLength = 0;
    std::size_t bodyLength = 0;
    std::vector<Tag> tags;
};

// Expects a complete header and tags whose lengths fit the body, as nothing here checks the slices
// it takes. Use it on movies that movie() built or the injector returned.
ReadMovie read(const Bytes& file)
{
    ReadMovie result;
    result.declaredLength = std::uint32_t(file[4]) | std::uint32_t(file[5]) << 8 | std::uint32_t(file[6]) << 16
        | std::uint32_t(file[7]) << 24;
    Bytes body(file.begin() + 8, file.end());
    if (file[0] == 'C') {
        // The declared length sizes the output buffer, so a value that is too small makes
        // uncompress() fail and is reported here.
        Bytes plain(result.declaredLength - 8);
        uLongf size = uLongf(plain.size());
        EXPECT_EQ(uncompress(plain.data(), &size, body.data(), uLong(body.size())), Z_OK);
        plain.resize(size);
        body = plain;
    }
    result.bodyLength = body.size();
    // Skips the rectangle, rounded up to whole bytes, and four bytes of frame rate and count. With
    // 16-bit fields the first byte is 0x80, so this gives (5 + 64 + 7) / 8 + 4 = 13.
    std::size_t at = (5 + 4 * (body[0] >> 3) + 7) / 8 + 4;
    while (at + 2 <= body.size()) {
        unsigned header = body[at] | body[at + 1] << 8;
        std::size_t length = header & 0x3f;
        at += 2;
        if (length == 0x3f) {
            length = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | std::size_t(body[at + 3]) << 24;
            at += 4;
        }
        Tag tag {std::uint16_t(header >> 6),
            Bytes(body.begin() + std::ptrdiff_t(at), body.begin() + std::ptrdiff_t(at + length))};
        at += length;
        // The End tag stops the walk and is not listed, so a movie without tags reads as an empty
        // list.
        if (tag.code == 0)
            break;
        result.tags.push_back(tag);
    }
    return result;
}

std::vector<std::uint16_t> codes(const ReadMovie& m)
{
    std::vector<std::uint16_t> out;
    for (const Tag& tag : m.tags)
        out.push_back(tag.code);
    return out;
}

// The pointer leads into m.tags, so the ReadMovie must be kept in a variable for as long as the
// tag is used.
const Tag* firstDoAction(const ReadMovie& m)
{
    for (const Tag& tag : m.tags)
        if (tag.code == kDoAction)
            return &tag;
    return nullptr;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

const Tag fileAttributesAS2 {kFileAttributes, {0x00, 0, 0, 0}};
const Tag background {kSetBackgroundColor, {0x10, 0x20, 0x30}};
const Tag metadata {kMetadata, bytesOf(std::string("<rdf/>") + '\0')};
// Eighty bytes, so that this tag always takes the long header.
const Tag shape {kDefineShape, Bytes(80, 0xAB)};
const Tag frame {kShowFrame, {}};
const Tag movieScript {kDoAction, {0x07, 0x00}}; // stop(); end

} // namespace

// The action goes behind the leading run of file attributes, background and metadata, and the
// first tag of another kind ends that run. In "a definition first" the background comes after the
// shape, so the action goes ahead of both.
TEST(SwfActionInjector, PutsTheActionAfterTheFileTagsAndAheadOfTheFirstFrame)
{
    struct Case {
        const char* name;
        std::vector<Tag> tags;
        std::vector<std::uint16_t> expected;
    };
    const Case cases[] = {
        {"file attributes, background, metadata", {fileAttributesAS2, background, metadata, shape, frame},
            {kFileAttributes, kSetBackgroundColor, kMetadata, kDoAction, kDefineShape, kShowFrame}},
        {"no file attributes", {background, shape, movieScript, frame},
            {kSetBackgroundColor, kDoAction, kDefineShape, kDoAction, kShowFrame}},
        {"a definition first", {shape, background, frame}, {kDoAction, kDefineShape, kSetBackgroundColor, kShowFrame}},
        {"an empty first frame", {frame}, {kDoAction, kShowFrame}},
        {"no tags at all", {}, {kDoAction}},
        {"long-form tag headers",
            {{kFileAttributes, {0, 0, 0, 0}, true}, {kSetBackgroundColor, {1, 2, 3}, true}, frame},
            {kFileAttributes, kSetBackgroundColor, kDoAction, kShowFrame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto injected = withSetVariableCallback(movie(c.tags));
        ASSERT_TRUE(injected);
        ReadMovie read_ = read(*injected);
        EXPECT_EQ(codes(read_), c.expected);
        // Holds because these movies are uncompressed; a compressed file is shorter than its
        // declared length.
        EXPECT_EQ(read_.declaredLength, injected->size());
    }
}

TEST(SwfActionInjector, KeepsEveryOtherTagByteForByte)
{
    std::vector<Tag> tags = {fileAttributesAS2, background, shape, movieScript, frame, shape, frame};
    ReadMovie before = read(movie(tags));
    ReadMovie after = read(*withSetVariableCallback(movie(tags)));
    ASSERT_EQ(after.tags.size(), before.tags.size() + 1);
    std::vector<Tag> withoutAdded;
    bool skipped = false;
    for (const Tag& tag : after.tags) {
        // Only the first DoAction is dropped as the added one. The movie's own script comes after
        // the shape and so must still be there for the comparison.
        if (tag.code == kDoAction && !skipped) {
            skipped = true;
            continue;
        }
        withoutAdded.push_back(tag);
    }
    for (std::size_t i = 0; i < before.tags.size(); ++i) {
        EXPECT_EQ(withoutAdded[i].code, before.tags[i].code) << i;
        EXPECT_EQ(withoutAdded[i].body, before.tags[i].body) << i;
    }
}

TEST(SwfActionInjector, ACompressedMovieComesBackCompressedWithItsUncompressedLength)
{
    Bytes original = movie({fileAttributesAS2, background, shape, frame}, 'C', 10);
    auto injected = withSetVariableCallback(original);
    ASSERT_TRUE(injected);
    EXPECT_EQ(std::string(injected->begin(), injected->begin() + 3), "CWS");
    EXPECT_EQ((*injected)[3], 10); // version kept
    ReadMovie read_ = read(*injected);
    // Checked against the inflated body, not the file's size, because the header states the
    // uncompressed length.
    EXPECT_EQ(read_.declaredLength, 8 + read_.bodyLength);
    EXPECT_EQ(codes(read_),
        (std::vector<std::uint16_t> {kFileAttributes, kSetBackgroundColor, kDoAction, kDefineShape, kShowFrame}));
}

TEST(SwfActionInjector, TheActionRegistersTheCallbackAndIsWellFormed)
{
    ReadMovie read_ = read(*withSetVariableCallback(movie({background, frame})));
    const Tag* action = firstDoAction(read_);
    ASSERT_NE(action, nullptr);
    const Bytes& code = action->body;
    std::string text(code.begin(), code.end());
    // The terminating zero is part of the search, so a longer string that merely begins with the
    // name does not count.
    for (const char* name :
        {"SetVariable", "flash", "external", "ExternalInterface", "addCallback", "_level0", "substr"})
        EXPECT_NE(text.find(std::string(name) + '\0'), std::string::npos) << name;

    // Walk the action records: each long action's length must stay inside
    // the tag, DefineFunction2's body must too, and the code ends with End.
    std::size_t at = 0;
    bool sawFunction = false;
    while (at < code.size() && code[at] != 0) {
        std::uint8_t op = code[at++];
        // Action codes below 0x80 are a single byte; the others carry a 16-bit length and that
        // many bytes.
        if (op < 0x80)
            continue;
        ASSERT_LE(at + 2, code.size());
        std::size_t length = code[at] | code[at + 1] << 8;
        at += 2;
        ASSERT_LE(at + length, code.size());
        // A DefineFunction2 record's length covers only its header, whose last two bytes give the
        // size of the body behind it. Stepping over the header leads into the body, so the actions
        // inside are walked too.
        if (op == 0x8E) {
            sawFunction = true;
            std::size_t bodySize = code[at + length - 2] | code[at + length - 1] << 8;
            EXPECT_LE(at + length + bodySize, code.size());
            // With an empty function name the header is one zero byte, two bytes of parameter
            // count and then the register count, hence offset 3.
            EXPECT_EQ(code[at + 3], 3) << "three registers: none, name, value";
        }
        at += length;
    }
    EXPECT_TRUE(sawFunction);
    // The loop also stops when it runs off the end, so this makes sure it stopped at an End byte.
    ASSERT_LT(at, code.size());
    EXPECT_EQ(at, code.size() - 1) << "End is the last byte";
}

TEST(SwfActionInjector, RefusesWhatCannotTakeTheAction)
{
    // Bit 0x08 of the first attribute byte marks ActionScript 3; fileAttributesAS2 leaves it
    // clear.
    Bytes as3 = movie({{kFileAttributes, {0x08, 0, 0, 0}}, frame});
    Bytes lzma = movie({frame});
    lzma[0] = 'Z';
    Bytes truncated = movie({fileAttributesAS2, shape, frame});
    // The movie is 117 bytes long and the shape's body starts at 33, so the cut to 57 leaves 24 of
    // its 80 bytes.
    truncated.resize(truncated.size() - 60);
    Bytes lyingLength = movie({shape, frame});
    lyingLength[4] = 4; // shorter than the header
    lyingLength[5] = lyingLength[6] = lyingLength[7] = 0;
    Bytes brokenZlib = movie({shape, frame}, 'C');
    // Starting at 10 leaves the movie's eight-byte header and zlib's own two bytes intact, so the
    // damage lies in the packed data.
    for (std::size_t i = 10; i < brokenZlib.size(); ++i)
        brokenZlib[i] ^= 0x5A;
    const std::pair<const char*, Bytes> cases[] = {
        {"ActionScript 3", as3},
        {"LZMA", lzma},
        {"truncated tag", truncated},
        {"length below the header", lyingLength},
        {"broken zlib stream", brokenZlib},
        {"not a movie", bytesOf("GIF89a, not a movie at all")},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(withSetVariableCallback(bytes)) << name;
}

TEST(SwfActionInjector, TheActionNamesEachLiveVariableAndTheMoviesOwnLength)
{
    const std::string_view live[] = {"m_LipSync", "other"};
    Bytes original = movie({background, shape, frame}, 'C', 6);
    // Two bytes are enough here: this movie declares 116, far below 65536.
    const std::uint32_t declared = std::uint32_t(original[4]) | std::uint32_t(original[5]) << 8;
    auto injected = withSetVariableCallback(original, live);
    ASSERT_TRUE(injected);
    const ReadMovie read_ = read(*injected);
    const Tag* action = firstDoAction(read_);
    ASSERT_NE(action, nullptr);
    const Bytes& code = action->body;
    std::string text(code.begin(), code.end());
    for (const char* name :
        {"m_LipSync", "other", "addProperty", "glyphGroveHost.hostVariable", "ASSetPropFlags", "ShowVariable",
            "MovieClip", "MovieClipLoader", "prototype", "getBytesTotal", "getBytesLoaded", "getProgress"})
        EXPECT_NE(text.find(std::string(name) + '\0'), std::string::npos) << name;
    // The sizes answer the length the movie declared, when the player counts
    // the length of the file with the action, both pushed as integers.
    auto pushed = [](std::uint32_t length) {
        // A push of an integer is type byte 7 and four bytes, low byte first, so 116 becomes 07 74
        // 00 00 00. The last byte is fixed at zero, which holds for lengths below 2^24.
        return std::string {char(0x07), char(length & 0xff), char(length >> 8 & 0xff), char(length >> 16), 0};
    };
    EXPECT_NE(text.find(pushed(declared)), std::string::npos);
    EXPECT_NE(text.find(pushed(read_.declaredLength)), std::string::npos);

    // Every function's body lies inside the tag, and the code ends with End.
    std::size_t at = 0;
    int functions = 0;
    while (at < code.size() && code[at] != 0) {
        std::uint8_t op = code[at++];
        if (op < 0x80)
            continue;
        ASSERT_LE(at + 2, code.size());
        std::size_t length = code[at] | code[at + 1] << 8;
        at += 2;
        ASSERT_LE(at + length, code.size());
        // Both kinds of function definition, 0x8E and 0x9B, end their header with the size of the
        // body, so one check serves them. Bodies are walked as well, which lets nested functions
        // be counted.
        if (op == 0x8E || op == 0x9B) {
            ++functions;
            std::size_t bodySize = code[at + length - 2] | code[at + length - 1] << 8;
            EXPECT_LE(at + length + bodySize, code.size());
        }
        at += length;
    }
    // The outer function, the setter, the callback that shows a live
    // variable, per live variable its own and a getter and setter, and the
    // three size functions.
    EXPECT_EQ(functions, 1 + 1 + 1 + 2 * 3 + 3);
    EXPECT_EQ(at, code.size() - 1) << "End is the last byte";
}
