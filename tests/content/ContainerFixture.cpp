/*
 * Builds container files for the tests, with OpenSSL for the encryption and zlib for the CRCs.
 * Adding a movie encrypts its body into the movie area and records its range in the index, which
 * stays plain until serialize() encrypts it and joins movies, index, length and trailer.
 * writeFile() puts such bytes on disk.
 */
#include "tests/content/ContainerFixture.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace content_test {

// CFB works as a stream, so the output is as long as the input and needs no padding; the 16 spare
// bytes are trimmed at the end.
Bytes opensslCfb128(const Key16& key, const Key16& iv, const Bytes& data, bool encrypt)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    Bytes out(data.size() + 16);
    int length = 0;
    int tail = 0;
    bool ok = context
        && EVP_CipherInit_ex(context, EVP_aes_128_cfb128(), nullptr, key.bytes, iv.bytes, encrypt ? 1 : 0) == 1
        && EVP_CipherUpdate(context, out.data(), &length, data.data(), int(data.size())) == 1
        && EVP_CipherFinal_ex(context, out.data() + length, &tail) == 1;
    // Freed before the throw, so a failure does not leak the context. A null context is allowed
    // here.
    EVP_CIPHER_CTX_free(context);
    if (!ok)
        throw std::runtime_error("OpenSSL AES-128-CFB128 failed");
    out.resize(std::size_t(length) + std::size_t(tail));
    return out;
}

std::uint32_t zlibCrc32(const std::string& text)
{
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

Bytes patternBytes(std::size_t length, std::uint32_t seed)
{
    Bytes bytes(length);
    // Unsigned arithmetic wraps, so a given length and seed yield the same bytes on every run.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = std::uint8_t(state >> 24);
    }
    return bytes;
}

void appendBigEndian32(Bytes& out, std::uint32_t value)
{
    // 0x12345678 is appended as 12 34 56 78. The shift has to be signed, or the loop would not
    // end.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::uint32_t ContainerImage::addMovie(const std::string& keyText, const Bytes& body, const Key16& key, const Key16& iv)
{
    // The size before the append is the start and the size after it the end, one past the last
    // byte: 100 and then 50 bytes give 0 to 100 and 100 to 150.
    const auto start = std::uint32_t(movieArea.size());
    Bytes encrypted = opensslCfb128(key, iv, body, true);
    movieArea.insert(movieArea.end(), encrypted.begin(), encrypted.end());
    addEntry(zlibCrc32(keyText), start, std::uint32_t(movieArea.size()));
    return start;
}

// Ranges are not checked, which lets tests add entries that point outside the file.
void ContainerImage::addEntry(std::uint32_t crc, std::uint32_t start, std::uint32_t end)
{
    appendBigEndian32(plainIndex, crc);
    appendBigEndian32(plainIndex, start);
    appendBigEndian32(plainIndex, end);
}

Bytes ContainerImage::serialize(const Key16& key) const
{
    Bytes out = movieArea;
    // The index uses its key as the IV too, unlike the movies, which take a separate one.
    Bytes index = opensslCfb128(key, key, plainIndex, true);
    out.insert(out.end(), index.begin(), index.end());
    // A set lengthField replaces the true index size, so a test can announce a false one.
    appendBigEndian32(out, lengthField.value_or(std::uint32_t(plainIndex.size())));
    out.insert(out.end(), trailerRest.begin(), trailerRest.end());
    return out;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace content_test

#include "tests/content/RecordingStream.h"

namespace content_test {

platform::URL urlFrom(const std::string& text)
{
    auto url = platform::URL::URLWithString(text);
    // Throws on a malformed text, so the optional is never dereferenced empty.
    if (!url)
        throw std::invalid_argument("not a URL: " + text);
    return *url;
}

} // namespace content_test
