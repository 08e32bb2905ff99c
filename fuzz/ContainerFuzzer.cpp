// Opening a container, looking entries up and streaming them, on arbitrary
// file contents. The input is the container with its index in plain text:
// the harness encrypts the index region that the trailer announces, so that
// the fuzzer shapes the decrypted index and with it the entries' ranges.
#include "content/ContainerDiagnosis.h"
#include "content/ContainerIndex.h"
#include "content/ContentFields.h"
#include "content/MovieBodyStreamer.h"
#include "content/MovieStreamService.h"
#include "platform/FileHandle.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint8_t kKey[16]
    = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f};
constexpr std::uint8_t kIV[16]
    = {0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f};

class NullLog final : public platform::SystemLog {
public:
    void write(std::string_view) override { }
};

// Checks what the service promises a player: the calls in order, the body
// exactly as long as announced.
class CheckingStream final : public platform::PluginStream {
public:
    explicit CheckingStream(platform::URL url) : m_url(std::move(url)) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse& response) override
    {
        if (m_started)
            std::abort();
        m_started = true;
        m_announced = response.expectedContentLength;
    }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        if (!m_started || m_finished || data.size() > content::kChunkLength)
            std::abort();
        volatile std::uint8_t sink = 0;
        for (std::uint8_t b : data) // touch every byte: out-of-buffer spans show up under ASan
            sink = sink ^ b;
        m_received += std::int64_t(data.size());
    }
    void finishedLoadingWithData(const platform::Bytes* data) override
    {
        if (!m_started || m_finished || data || m_received != m_announced)
            std::abort();
        m_finished = true;
    }
    // Either no call at all or a complete answer; a short read may leave the
    // stream unfinished but never over-delivers.
    void checkEnd(content::StreamAnswer answer) const
    {
        if (answer == content::StreamAnswer::FromContainer && !m_finished)
            std::abort();
        if (answer != content::StreamAnswer::FromContainer && answer != content::StreamAnswer::ShortRead && m_started)
            std::abort();
        if (m_received > m_announced && m_started)
            std::abort();
    }

private:
    platform::URL m_url;
    bool m_started = false;
    bool m_finished = false;
    std::int64_t m_announced = -1;
    std::int64_t m_received = 0;
};

// The container lives in memory; the service opens it by path like any file.
struct MemoryFile {
    int fd = memfd_create("gg-container-fuzz", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
};

std::vector<std::uint8_t> withEncryptedIndex(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size < content::kTrailerLength + 4)
        return bytes;
    const std::int32_t length = content::readBigEndian32(bytes.data() + size - content::kTrailerLength);
    if (content::isValidIndexLength(length) && size - content::kTrailerLength >= std::size_t(length)) {
        std::uint8_t* index = bytes.data() + size - content::kTrailerLength - std::size_t(length);
        CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption mode(kKey, 16, kKey);
        mode.ProcessData(index, index, std::size_t(length));
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemoryFile file;
    static NullLog log;
    if (file.fd < 0)
        std::abort();
    const std::vector<std::uint8_t> bytes = withEncryptedIndex(data, size);
    if (::ftruncate(file.fd, 0) != 0 || ::pwrite(file.fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        std::abort();

    platform::Services installed;
    installed.log = &log;
    platform::ScopedServices scope(installed);

    content::ContentStore store;
    std::memcpy(store.key1, kKey, 16);
    std::memcpy(store.iv1, kIV, 16);
    content::ContainerShape shape;
    const content::IndexLoad load
        = content::loadContainerIndex(file.path, store.key1, store.headerData, store.headerSz, &shape);
    if (store.headerSz < 0 || store.headerSz > content::kMaxIndexLength)
        std::abort();
    // The launch's diagnosis reads the same index; a container that was not
    // loaded always gets its line.
    const std::optional<std::string> problem
        = content::diagnoseContainer(load, shape, file.path, file.path, store.headerData, store.headerSz);
    if (load != content::IndexLoad::Loaded && !problem)
        std::abort();

    // Every whole entry's CRC, looked up and streamed through the service's
    // own path (key building skipped: the CRCs come from the index).
    content::MovieStreamService service(
        store.fields(), [&] { return std::optional<std::string>(file.path); }, nullptr);
    const auto url = platform::URL::URLWithString("gg://fuzz/data/wrapper/swf/x.swf");
    bool served = false;
    for (std::int32_t at = 0; at + 4 <= store.headerSz && at < 12 * 3; at += 12) {
        const std::uint32_t crc = std::uint32_t(content::readBigEndian32(store.headerData + at));
        if (!content::lookUpIndexEntry(store.headerData, store.headerSz, crc, store.startOffset, store.endOffset))
            std::abort(); // its bytes are there, so the lookup finds them
        auto container = platform::FileHandle::fileHandleForReadingAtPath(file.path);
        CheckingStream stream(*url);
        const content::BodyStreamResult result = content::streamMovieBody(*container, store.startOffset,
            store.endOffset, store.key1, store.iv1, *url, stream);
        stream.checkEnd(result == content::BodyStreamResult::Streamed ? content::StreamAnswer::FromContainer
                : result == content::BodyStreamResult::ShortRead      ? content::StreamAnswer::ShortRead
                                                                      : content::StreamAnswer::RangeOutsideFile);
        // The index's last four bytes serve an empty movie in any index,
        // noise too: they tell nothing of the key.
        served = served || (result == content::BodyStreamResult::Streamed && at + 4 < store.headerSz);
    }
    // A container that serves a movie is never blamed on the key.
    if (served && problem && problem->find("wrong key") != std::string::npos)
        std::abort();
    // And one request through the whole service.
    CheckingStream stream(*url);
    stream.checkEnd(service.loadStream(stream));
    return 0;
}
