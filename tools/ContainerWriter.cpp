/*
 * Streams a planned layout to disk: zero bytes for the gap, the bodies in bodyOrder, the encrypted
 * index and last the trailer. The offsets in the index were fixed before any body was read, so
 * they hold only while each body comes out at its planned size; CFB keeps to that by giving one
 * byte out for each byte in. The first error stops the writing and leaves a partial file at PATH
 * for the caller to remove.
 */
#include "tools/ContainerWriter.h"

#include "content/ContainerFormat.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <fstream>
#include <vector>

namespace pack {

namespace {

using Encryptor = CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption;

bool writeBytes(std::ofstream& out, const std::uint8_t* data, std::size_t length)
{
    out.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    return bool(out);
}

std::string writeBody(std::ofstream& out, const SourceFile& file, const Key16& key, const Key16& iv)
{
    std::ifstream in(file.path, std::ios::binary);
    if (!in)
        return file.relativePath + ": cannot be read";
    // A new cipher for each file starts again from IV, so a body decrypts without the ones before
    // it; inside a file the state carries over from block to block.
    Encryptor encryptor(key.data(), key.size(), iv.data());
    std::vector<std::uint8_t> block(1 << 20);
    std::uint64_t done = 0;
    while (in) {
        in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
        const auto got = std::size_t(in.gcount());
        // A file of exactly 1 MiB fills the first read without reaching the end, so a second read
        // gets 0 bytes.
        if (got == 0)
            break;
        done += got;
        // Tested before the write, so that surplus bytes cannot push the later bodies off their
        // offsets.
        if (done > file.size)
            return file.relativePath + ": grew while being packed";
        encryptor.ProcessData(block.data(), block.data(), got);
        if (!writeBytes(out, block.data(), got))
            return "write failed";
    }
    if (in.bad())
        return file.relativePath + ": read error";
    if (done != file.size)
        return file.relativePath + ": shrank while being packed";
    return {};
}

} // namespace

std::string writeContainer(const std::string& path, const std::vector<SourceFile>& files, const IndexLayout& layout,
    const Key16& key, const Key16& iv)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot be created";
    const std::vector<std::uint8_t> gap(layout.leadingGap, 0);
    if (!writeBytes(out, gap.data(), gap.size()))
        return "write failed";
    for (std::size_t i : layout.bodyOrder) {
        std::string error = writeBody(out, files[i], key, iv);
        if (!error.empty())
            return error;
    }

    std::vector<std::uint8_t> index = layout.plainIndex;
    Encryptor encryptor(key.data(), key.size(), key.data());
    encryptor.ProcessData(index.data(), index.data(), index.size());
    std::vector<std::uint8_t> trailer(content::kTrailerLength, 0);
    content::writeBigEndian32(std::uint32_t(index.size()), trailer.data());
    if (!writeBytes(out, index.data(), index.size()) || !writeBytes(out, trailer.data(), trailer.size()))
        return "write failed";
    // Closing flushes what is still buffered, so a full disk may show only here.
    out.close();
    return out ? std::string() : "write failed";
}

} // namespace pack
