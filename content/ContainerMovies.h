#pragma once
// The movies a container serves, decrypted one at a time, for a view that
// reads the course's movies before its player starts.

#include "content/ContainerFormat.h"
#include "content/ContentCipher.h"
#include "platform/FlashView.h"

#include <array>
#include <cstdint>
#include <string>

namespace content {

class ContainerMovies final : public platform::CourseMovies {
public:
    // The container at PATH with its loaded index (HEADER_DATA, HEADER_SZ)
    // and key material, all copied: the movies are read on another thread.
    ContainerMovies(std::string path, const std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t headerSz,
        const std::uint8_t (&key)[kContentKeyLength], const std::uint8_t (&iv)[kContentKeyLength]);

    std::string sourcePath() const override { return m_path; }
    // Every range that a request can reach and the service would stream,
    // each once, in the order of the index; empty ranges are no movies. A
    // range the file no longer holds whole is a movie that could not be read.
    bool forEachMovie(
        const std::function<bool(std::span<const std::uint8_t> movie, const std::string& name)>& read) const override;

private:
    std::string m_path;
    std::array<std::uint8_t, kIndexBufferLength> m_headerData {};
    std::int32_t m_headerSz = 0;
    std::uint8_t m_key[kContentKeyLength] {};
    std::uint8_t m_iv[kContentKeyLength] {};
};

} // namespace content
