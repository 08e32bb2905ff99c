#pragma once
// A SWF file as the player reads it: the header, the body after it (inflated
// for a zlib-compressed movie) and the body's tags. Shared by the first-frame
// action (SwfActionInjector.h) and the canvas reader (CanvasDrawing.h); both
// read movies from outside, so nothing here reads past its input.

#include "platform/Result.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform::linux_flashview {

inline constexpr std::size_t kSwfHeaderSize = 8; // signature, version, file length

enum class SwfCompression { None, Zlib, Lzma };

struct SwfHeader {
    SwfCompression compression = SwfCompression::None;
    std::uint8_t version = 0;
    std::uint32_t fileLength = 0; // the uncompressed file's, header included
};

// MOVIE's header; none when MOVIE does not start with FWS, CWS or ZWS and a
// whole header, or names a length shorter than the header.
std::optional<SwfHeader> readSwfHeader(std::span<const std::uint8_t> movie);

// A movie's body: the bytes after the header, no further than the header's
// file length says. An FWS movie's body is MOVIE's own bytes (MOVIE must
// outlive the file); a CWS (zlib) or ZWS (LZMA, by liblzma) movie's is
// decompressed. Move-only: the body may point into the file's own buffer.
class SwfFile {
public:
    // Fails with a phrase for the log: "not a movie", "a truncated movie", "a
    // compressed movie that does not inflate", "an LZMA-compressed movie
    // that does not decode".
    static Result<SwfFile> open(std::span<const std::uint8_t> movie);

    SwfFile(SwfFile&&) = default;
    SwfFile& operator=(SwfFile&&) = default;
    SwfFile(const SwfFile&) = delete;
    SwfFile& operator=(const SwfFile&) = delete;
    ~SwfFile() = default;

    const SwfHeader& header() const { return m_header; }
    // The frame rectangle, rate and count, then the tags.
    std::span<const std::uint8_t> body() const { return m_body; }
    // Whether the body is shorter than the header's file length says: the
    // file was cut, or its compressed stream ends early.
    bool truncated() const { return m_body.size() < m_header.fileLength - kSwfHeaderSize; }
    // Where the tags start in the body; none when the body ends first.
    std::optional<std::size_t> firstTagOffset() const;
    // The body as bytes of its own (the inflated ones, moved out), for a
    // caller that changes it; the file keeps no body.
    Bytes releaseBody();

private:
    SwfFile(const SwfHeader& header, Bytes inflated);
    SwfFile(const SwfHeader& header, std::span<const std::uint8_t> body);

    SwfHeader m_header;
    Bytes m_inflated; // a CWS movie's body; empty for FWS
    std::span<const std::uint8_t> m_body;
};

struct SwfTag {
    std::uint16_t code = 0;
    std::size_t offset = 0; // of the tag's header, in the bytes the reader walks
    std::span<const std::uint8_t> body;
};

// The tags of a tag list (a movie's, a sprite's), one at a time.
class SwfTagReader {
public:
    explicit SwfTagReader(std::span<const std::uint8_t> tags) : m_tags(tags) { }

    // The next tag, End included; none once the bytes are used up or where
    // a tag's header or body runs past them (then truncated()).
    std::optional<SwfTag> next();
    bool truncated() const { return m_truncated; }

private:
    std::span<const std::uint8_t> m_tags;
    std::size_t m_at = 0;
    bool m_truncated = false;
};

} // namespace platform::linux_flashview
