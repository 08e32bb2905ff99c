#include "platform/linux/flashview/SwfActionInjector.h"

#include <zlib.h>

#include <cstring>
#include <string_view>

namespace platform::linux_desktop {

namespace {

constexpr std::size_t kHeaderSize = 8; // signature, version, file length
constexpr std::uint16_t kTagEnd = 0;
constexpr std::uint16_t kTagSetBackgroundColor = 9;
constexpr std::uint16_t kTagDoAction = 12;
constexpr std::uint16_t kTagProductInfo = 41;
constexpr std::uint16_t kTagEnableDebugger = 58;
constexpr std::uint16_t kTagDebugID = 63;
constexpr std::uint16_t kTagEnableDebugger2 = 64;
constexpr std::uint16_t kTagScriptLimits = 65;
constexpr std::uint16_t kTagFileAttributes = 69;
constexpr std::uint16_t kTagMetadata = 77;
constexpr std::uint32_t kFileAttributesActionScript3 = 0x08;

// Tags that describe the file rather than its first frame; the action goes
// after them so that the player still finds them at the start.
bool isFileLevelTag(std::uint16_t code)
{
    switch (code) {
    case kTagSetBackgroundColor:
    case kTagProductInfo:
    case kTagEnableDebugger:
    case kTagDebugID:
    case kTagEnableDebugger2:
    case kTagScriptLimits:
    case kTagFileAttributes:
    case kTagMetadata:
        return true;
    default:
        return false;
    }
}

void appendU16(Bytes& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value & 0xff));
    out.push_back(std::uint8_t(value >> 8));
}

void appendString(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// An ActionPush of one string.
void appendPushString(Bytes& out, std::string_view text)
{
    out.push_back(0x96);
    appendU16(out, std::uint16_t(text.size() + 2));
    out.push_back(0); // string
    appendString(out, text);
}

// The AVM1 code of
//   flash.external.ExternalInterface.addCallback("SetVariable", null,
//       function (name, value) { _level0[name] = value.substr(1); });
// The host sends each value behind one character: the player hands an
// empty string over as null, and a value that is never empty arrives as it
// is. The function keeps its parameters in registers so that no variable
// name the host passes can collide with them.
Bytes setVariableAction()
{
    Bytes body;
    appendPushString(body, "_level0");
    body.push_back(0x1C); // GetVariable
    body.push_back(0x96); // Push register 1 (the name)
    appendU16(body, 2);
    body.push_back(4);
    body.push_back(1);
    body.push_back(0x96); // Push 1 (the start), 1 (one argument), register 2, "substr"
    const std::string_view substr = "substr";
    appendU16(body, std::uint16_t(5 + 5 + 2 + 1 + substr.size() + 1));
    for (int i = 0; i < 2; ++i) {
        body.push_back(7);
        body.push_back(1);
        body.push_back(0);
        body.push_back(0);
        body.push_back(0);
    }
    body.push_back(4);
    body.push_back(2);
    body.push_back(0);
    appendString(body, substr);
    body.push_back(0x52); // CallMethod
    body.push_back(0x4F); // SetMember

    Bytes code;
    code.push_back(0x8E); // DefineFunction2, anonymous: leaves the function on the stack
    Bytes header;
    appendString(header, "");
    appendU16(header, 2); // parameters
    header.push_back(3); // registers
    header.push_back(0x2A); // suppress this, arguments, super
    header.push_back(0x00);
    header.push_back(1);
    appendString(header, "name");
    header.push_back(2);
    appendString(header, "value");
    appendU16(header, std::uint16_t(body.size()));
    appendU16(code, std::uint16_t(header.size()));
    code.insert(code.end(), header.begin(), header.end());
    code.insert(code.end(), body.begin(), body.end());

    code.push_back(0x96); // Push null
    appendU16(code, 1);
    code.push_back(2);
    appendPushString(code, kSetVariableCallbackName);
    code.push_back(0x96); // Push 3 (argument count)
    appendU16(code, 5);
    code.push_back(7);
    code.push_back(3);
    code.push_back(0);
    code.push_back(0);
    code.push_back(0);
    appendPushString(code, "flash");
    code.push_back(0x1C); // GetVariable
    appendPushString(code, "external");
    code.push_back(0x4E); // GetMember
    appendPushString(code, "ExternalInterface");
    code.push_back(0x4E); // GetMember
    appendPushString(code, "addCallback");
    code.push_back(0x52); // CallMethod
    code.push_back(0x17); // Pop
    code.push_back(0x00); // End
    return code;
}

Bytes doActionTag(const Bytes& code)
{
    Bytes tag;
    appendU16(tag, std::uint16_t((kTagDoAction << 6) | 0x3f));
    std::uint32_t length = std::uint32_t(code.size());
    for (int i = 0; i < 4; ++i)
        tag.push_back(std::uint8_t(length >> (8 * i)));
    tag.insert(tag.end(), code.begin(), code.end());
    return tag;
}

std::optional<Bytes> inflated(std::span<const std::uint8_t> compressed, std::size_t expectedSize)
{
    Bytes out(expectedSize);
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    int status = inflate(&stream, Z_FINISH);
    std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    // Some tools write a stream that ends early or without its trailer;
    // players take whatever inflates.
    if (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR)
        return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<Bytes> deflated(std::span<const std::uint8_t> plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

// Offset of the first tag in an uncompressed body (the bytes after the
// 8-byte header): past the frame rectangle, frame rate and frame count.
std::optional<std::size_t> firstTagOffset(const Bytes& body)
{
    if (body.empty())
        return std::nullopt;
    unsigned bits = body[0] >> 3;
    std::size_t rectBytes = (5 + 4 * bits + 7) / 8;
    std::size_t offset = rectBytes + 4;
    if (offset > body.size())
        return std::nullopt;
    return offset;
}

} // namespace

std::optional<Bytes> withSetVariableCallback(std::span<const std::uint8_t> movie)
{
    if (movie.size() < kHeaderSize || movie[1] != 'W' || movie[2] != 'S')
        return std::nullopt;
    bool compressed = movie[0] == 'C';
    if (!compressed && movie[0] != 'F')
        return std::nullopt;
    std::uint32_t fileLength = std::uint32_t(movie[4]) | std::uint32_t(movie[5]) << 8 | std::uint32_t(movie[6]) << 16
        | std::uint32_t(movie[7]) << 24;
    if (fileLength < kHeaderSize)
        return std::nullopt;

    std::span<const std::uint8_t> rest = movie.subspan(kHeaderSize);
    Bytes body;
    if (compressed) {
        auto plain = inflated(rest, fileLength - kHeaderSize);
        if (!plain)
            return std::nullopt;
        body = std::move(*plain);
    } else {
        body.assign(rest.begin(), rest.begin() + std::min<std::size_t>(rest.size(), fileLength - kHeaderSize));
    }

    auto offset = firstTagOffset(body);
    if (!offset)
        return std::nullopt;
    std::size_t at = *offset;
    while (true) {
        if (at + 2 > body.size())
            return std::nullopt;
        std::uint16_t codeAndLength = std::uint16_t(body[at] | body[at + 1] << 8);
        std::uint16_t code = codeAndLength >> 6;
        std::size_t headerLength = 2;
        std::size_t length = codeAndLength & 0x3f;
        if (length == 0x3f) {
            if (at + 6 > body.size())
                return std::nullopt;
            length = std::size_t(body[at + 2]) | std::size_t(body[at + 3]) << 8 | std::size_t(body[at + 4]) << 16
                | std::size_t(body[at + 5]) << 24;
            headerLength = 6;
        }
        if (at + headerLength + length > body.size())
            return std::nullopt;
        if (code == kTagFileAttributes && length >= 1 && (body[at + headerLength] & kFileAttributesActionScript3))
            return std::nullopt;
        if (code == kTagEnd || !isFileLevelTag(code))
            break;
        at += headerLength + length;
    }

    Bytes tag = doActionTag(setVariableAction());
    body.insert(body.begin() + std::ptrdiff_t(at), tag.begin(), tag.end());

    std::uint32_t newLength = std::uint32_t(kHeaderSize + body.size());
    Bytes out(movie.begin(), movie.begin() + kHeaderSize);
    for (int i = 0; i < 4; ++i)
        out[4 + std::size_t(i)] = std::uint8_t(newLength >> (8 * i));
    if (compressed) {
        auto packed = deflated(body);
        if (!packed)
            return std::nullopt;
        out.insert(out.end(), packed->begin(), packed->end());
    } else {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

} // namespace platform::linux_desktop
