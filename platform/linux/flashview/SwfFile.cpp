#include "platform/linux/flashview/SwfFile.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>

namespace platform::linux_flashview {

namespace {

std::uint32_t little32(std::span<const std::uint8_t> bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

// Up to expectedSize bytes of the zlib stream. The buffer grows with what
// inflates rather than being sized by the header, whose length a damaged or
// hostile file may make 4 GiB.
std::optional<Bytes> inflated(std::span<const std::uint8_t> compressed, std::size_t expectedSize)
{
    constexpr std::size_t kFirstSize = std::size_t(1) << 16;
    Bytes out(std::min(expectedSize, std::max(kFirstSize, compressed.size() * 4)));
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(std::min<std::size_t>(compressed.size(), UINT32_MAX));
    int status = Z_OK;
    while (true) {
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        status = inflate(&stream, Z_FINISH);
        bool outOfRoom = (status == Z_OK || status == Z_BUF_ERROR) && stream.avail_out == 0;
        if (!outOfRoom || out.size() == expectedSize)
            break;
        out.resize(std::min(expectedSize, out.size() * 2));
    }
    std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    // Some tools write a stream that ends early or without its trailer;
    // players take whatever inflates.
    if (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR)
        return std::nullopt;
    out.resize(produced);
    return out;
}

// An LZMA-compressed (ZWS) movie's body. After the header come the
// stream's compressed length and its five bytes of LZMA properties, then the
// raw stream: liblzma's decoder of the .lzma format takes it with those
// properties and the body's length in front, as that format has them.
std::optional<Bytes> lzmaInflated(std::span<const std::uint8_t> afterHeader, std::size_t expectedSize)
{
    constexpr std::size_t kCompressedLengthSize = 4;
    constexpr std::size_t kPropertiesSize = 5;
    if (afterHeader.size() < kCompressedLengthSize + kPropertiesSize)
        return std::nullopt;
    std::uint8_t alone[kPropertiesSize + 8] = {};
    std::copy_n(afterHeader.begin() + kCompressedLengthSize, kPropertiesSize, alone);
    // The decoder allocates the dictionary the properties name (up to 4 GiB)
    // before it reads a byte; one as long as the body decodes alike.
    std::uint32_t dictionary = std::uint32_t(alone[1]) | std::uint32_t(alone[2]) << 8 | std::uint32_t(alone[3]) << 16
        | std::uint32_t(alone[4]) << 24;
    constexpr std::size_t kSmallestDictionary = 4096;
    dictionary = std::uint32_t(std::min<std::size_t>(dictionary, std::max(kSmallestDictionary, expectedSize)));
    for (std::size_t i = 0; i < 4; ++i)
        alone[1 + i] = std::uint8_t(dictionary >> (8 * i));
    for (std::size_t i = 0; i < 8; ++i)
        alone[kPropertiesSize + i] = std::uint8_t(std::uint64_t(expectedSize) >> (8 * i));
    std::span<const std::uint8_t> stream = afterHeader.subspan(kCompressedLengthSize + kPropertiesSize);

    lzma_stream decoder = LZMA_STREAM_INIT;
    constexpr std::uint64_t kMemoryLimit = std::uint64_t(256) << 20; // a movie's body of 256 MiB in one dictionary
    if (lzma_alone_decoder(&decoder, kMemoryLimit) != LZMA_OK)
        return std::nullopt;
    Bytes out(std::min(expectedSize, std::max(std::size_t(1) << 16, stream.size() * 4)));
    lzma_ret status = LZMA_OK;
    for (std::span<const std::uint8_t> input : {std::span<const std::uint8_t>(alone), stream}) {
        decoder.next_in = input.data();
        decoder.avail_in = input.size();
        while (status == LZMA_OK && decoder.avail_in > 0) {
            if (decoder.total_out == out.size()) {
                if (out.size() == expectedSize)
                    break;
                out.resize(std::min(expectedSize, out.size() * 2));
            }
            decoder.next_out = out.data() + decoder.total_out;
            decoder.avail_out = out.size() - decoder.total_out;
            status = lzma_code(&decoder, LZMA_RUN);
        }
    }
    std::size_t produced = decoder.total_out;
    lzma_end(&decoder);
    // As with zlib, whatever decodes before a stream that ends early.
    if (status != LZMA_OK && status != LZMA_STREAM_END)
        return std::nullopt;
    out.resize(produced);
    return out;
}

} // namespace

std::optional<SwfHeader> readSwfHeader(std::span<const std::uint8_t> movie)
{
    if (movie.size() < kSwfHeaderSize || movie[1] != 'W' || movie[2] != 'S')
        return std::nullopt;
    SwfHeader header;
    switch (movie[0]) {
    case 'F':
        header.compression = SwfCompression::None;
        break;
    case 'C':
        header.compression = SwfCompression::Zlib;
        break;
    case 'Z':
        header.compression = SwfCompression::Lzma;
        break;
    default:
        return std::nullopt;
    }
    header.version = movie[3];
    header.fileLength = little32(movie.subspan(4));
    if (header.fileLength < kSwfHeaderSize)
        return std::nullopt;
    return header;
}

SwfFile::SwfFile(const SwfHeader& header, Bytes inflated)
    : m_header(header)
    , m_inflated(std::move(inflated))
    , m_body(m_inflated)
{
}

SwfFile::SwfFile(const SwfHeader& header, std::span<const std::uint8_t> body) : m_header(header), m_body(body) { }

Result<SwfFile> SwfFile::open(std::span<const std::uint8_t> movie)
{
    bool hasSignature = movie.size() >= 3 && (movie[0] == 'F' || movie[0] == 'C' || movie[0] == 'Z') && movie[1] == 'W'
        && movie[2] == 'S';
    if (!hasSignature)
        return Failure {"not a movie"};
    auto header = readSwfHeader(movie);
    if (!header)
        return Failure {"a truncated movie"};
    std::span<const std::uint8_t> rest = movie.subspan(kSwfHeaderSize);
    std::size_t bodyLength = header->fileLength - kSwfHeaderSize;
    switch (header->compression) {
    case SwfCompression::None:
        return SwfFile(*header, rest.first(std::min(rest.size(), bodyLength)));
    case SwfCompression::Zlib:
        if (auto body = inflated(rest, bodyLength))
            return SwfFile(*header, std::move(*body));
        return Failure {"a compressed movie that does not inflate"};
    case SwfCompression::Lzma:
        break;
    }
    if (auto body = lzmaInflated(rest, bodyLength))
        return SwfFile(*header, std::move(*body));
    return Failure {"an LZMA-compressed movie that does not decode"};
}

std::optional<std::size_t> SwfFile::firstTagOffset() const
{
    // The frame rectangle (5 bits of field width, four fields), then the
    // frame rate and count.
    if (m_body.empty())
        return std::nullopt;
    unsigned bits = m_body[0] >> 3;
    std::size_t rectBytes = (5 + 4 * bits + 7) / 8;
    std::size_t offset = rectBytes + 4;
    if (offset > m_body.size())
        return std::nullopt;
    return offset;
}

Bytes SwfFile::releaseBody()
{
    Bytes body = m_inflated.empty() ? Bytes(m_body.begin(), m_body.end()) : std::move(m_inflated);
    m_inflated = {};
    m_body = {};
    return body;
}

std::optional<SwfTag> SwfTagReader::next()
{
    std::span<const std::uint8_t> rest = m_tags.subspan(m_at);
    if (rest.empty())
        return std::nullopt;
    if (rest.size() < 2) {
        m_truncated = true;
        return std::nullopt;
    }
    auto codeAndLength = std::uint16_t(rest[0] | rest[1] << 8);
    std::size_t headerLength = 2;
    std::size_t length = codeAndLength & 0x3f;
    if (length == 0x3f) {
        if (rest.size() < 6) {
            m_truncated = true;
            return std::nullopt;
        }
        length = little32(rest.subspan(2));
        headerLength = 6;
    }
    if (length > rest.size() - headerLength) {
        m_truncated = true;
        return std::nullopt;
    }
    SwfTag tag {std::uint16_t(codeAndLength >> 6), m_at, rest.subspan(headerLength, length)};
    m_at += headerLength + length;
    return tag;
}

} // namespace platform::linux_flashview
