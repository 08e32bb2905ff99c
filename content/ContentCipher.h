#pragma once
// AES-128 in CFB mode with full-block feedback, decryption direction: the
// cipher of the container index and of every movie body.

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <cstddef>
#include <cstdint>

namespace content {

constexpr std::size_t kContentKeyLength = 16;

class ContentDecryptor {
public:
    ContentDecryptor(const std::uint8_t (&key)[kContentKeyLength], const std::uint8_t (&iv)[kContentKeyLength])
        : m_mode(key, kContentKeyLength, iv)
    {
    }

    // Continues the one CFB run from where the previous call left it. OUT and
    // IN may be the same buffer.
    void process(std::uint8_t* out, const std::uint8_t* in, std::size_t length) { m_mode.ProcessData(out, in, length); }

private:
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption m_mode;
};

} // namespace content
