/*
 * Reads a container back through the loader and lookup of content/ and gathers what is wrong with
 * it as lines of text. checkContainer begins with readContainer, whose error ends the check,
 * because the later steps rely on its entries and lengths. The entries are then tested for range
 * and reachability. If source files were passed, checkSources looks each one up and streams its
 * body into a ComparingStream, which compares it with the file on disk.
 */
#include "tools/ContainerCheck.h"

#include "content/ContainerIndex.h"
#include "content/ContentFields.h"
#include "content/IndexPlausibility.h"
#include "content/MovieBodyStreamer.h"
#include "platform/FileHandle.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

namespace pack {

namespace {

std::string hex8(std::uint32_t value)
{
    // Eight digits and the terminating null: 0x1a2b becomes 00001a2b.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Compares what the service streams with a file's bytes.
class ComparingStream final : public platform::PluginStream {
public:
    ComparingStream(const std::string& path, platform::URL url)
        : m_in(path, std::ios::binary)
        , m_url(std::move(url)) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse& response) override
    {
        m_announced = response.expectedContentLength;
    }
    // Chunks must arrive in file order, because a non-empty call compares against the next
    // data.size() bytes of the file. A short read or a difference clears m_equal for good.
    void receivedData(std::span<const std::uint8_t> data) override
    {
        m_received += std::int64_t(data.size());
        if (data.empty())
            return;
        m_expected.resize(data.size());
        m_in.read(reinterpret_cast<char*>(m_expected.data()), std::streamsize(data.size()));
        if (std::size_t(m_in.gcount()) != data.size() || std::memcmp(m_expected.data(), data.data(), data.size()) != 0)
            m_equal = false;
    }
    void finishedLoadingWithData(const platform::Bytes*) override { m_finished = true; }

    // Call it once, after streaming: it reads on from the end of the last chunk, and that read
    // must fail or the file is longer than the body. A 10-byte file needs 10 bytes announced, 10
    // received and no eleventh byte on disk. A file that could not be opened does not match, even
    // if the body is empty.
    bool matches()
    {
        char extra;
        return m_in.is_open() && m_equal && m_finished && m_received == m_announced && !m_in.read(&extra, 1);
    }

private:
    std::ifstream m_in;
    platform::URL m_url;
    std::vector<std::uint8_t> m_expected;
    // Differs from the initial m_received, so a body whose length was never announced cannot
    // match.
    std::int64_t m_announced = -1;
    std::int64_t m_received = 0;
    bool m_equal = true;
    bool m_finished = false;
};

void checkSources(const std::string& path, const ContainerContents& contents, const Key16& key, const Key16& iv,
    const std::vector<SourceFile>& sources, CheckReport& report)
{
    content::ContentStore store;
    std::memcpy(store.key1, key.data(), key.size());
    std::memcpy(store.iv1, iv.data(), iv.size());
    content::loadContainerIndex(path, store.key1, store.headerData, store.headerSz);
    std::set<std::uint32_t> claimed;
    for (const SourceFile& file : sources) {
        // Done before the lookup, so that a file the lookup misses does not also have its entry
        // reported as lacking a file.
        claimed.insert(file.crc);
        if (!content::lookUpIndexEntry(store.headerData, store.headerSz, file.crc, store.startOffset,
                store.endOffset)) {
            report.problems.push_back(file.relativePath + ": no entry for key " + file.key);
            continue;
        }
        auto container = platform::FileHandle::fileHandleForReadingAtPath(path);
        ComparingStream stream(file.path, platform::URL::fileURLWithPath("/" + file.relativePath));
        // The order of the conditions matters: the container must be open before it is
        // dereferenced, and matches() needs a finished stream.
        if (!container
            || content::streamMovieBody(*container, store.startOffset, store.endOffset, store.key1, store.iv1,
                   stream.requestURL(), stream)
                != content::BodyStreamResult::Streamed
            || !stream.matches())
            report.problems.push_back(file.relativePath + ": does not decrypt back to the file");
        // Includes files that failed the comparison, but not those skipped above for want of an
        // entry.
        ++report.filesChecked;
    }
    for (const content::IndexEntryAt& entry : contents.entries) {
        if (!claimed.count(entry.crc))
            report.problems.push_back("entry " + hex8(entry.crc) + ": no file in the source folder has this key");
    }
}

} // namespace

// A negative length would turn into a huge size in the cast. Verdicts other than DoesNotDecrypt
// give nullopt, so this says nothing about other faults in the index.
std::optional<std::string> undecryptedIndex(const std::uint8_t* plainIndex, std::int32_t length, std::uint64_t fileSize)
{
    const content::IndexReading reading = content::readIndex(plainIndex, std::size_t(length), fileSize);
    if (reading.verdict != content::IndexVerdict::DoesNotDecrypt)
        return std::nullopt;
    return std::string(content::describe(reading.verdict)) + " (no entry that a request can reach lies inside the "
        + std::to_string(fileSize) + "-byte file)";
}

// Callers must test error before using the lengths: with no index loaded, movieAreaLength() of a
// 100-byte file would wrap around to a huge number.
ContainerContents readContainer(const std::string& path, const Key16& key)
{
    ContainerContents contents;
    auto file = platform::FileHandle::fileHandleForReadingAtPath(path);
    if (!file) {
        contents.error = "cannot be opened";
        return contents;
    }
    contents.fileSize = file->seekToEndOfFile();
    file->closeFile();

    content::ContentStore store;
    std::memcpy(store.key1, key.data(), key.size());
    const content::IndexLoad load = content::loadContainerIndex(path, store.key1, store.headerData, store.headerSz);
    if (load != content::IndexLoad::Loaded) {
        contents.error = content::describe(load);
        return contents;
    }
    if (std::optional<std::string> fault = undecryptedIndex(store.headerData, store.headerSz, contents.fileSize)) {
        contents.error = *fault;
        return contents;
    }
    contents.indexLength = store.headerSz;
    // A copy, because store ends with this function.
    contents.plainIndex.assign(store.headerData, store.headerData + store.headerSz);
    content::IndexReading reading
        = content::readIndex(store.headerData, std::size_t(store.headerSz), contents.fileSize);
    contents.entries = std::move(reading.entries);
    contents.onGrid = reading.onGrid;
    return contents;
}

CheckReport checkContainer(const std::string& path, const Key16& key, const Key16& iv,
    const std::vector<SourceFile>* sources)
{
    CheckReport report;
    report.contents = readContainer(path, key);
    const ContainerContents& contents = report.contents;
    if (!contents.error.empty()) {
        report.problems.push_back(contents.error);
        return report;
    }
    const std::uint64_t area = contents.movieAreaLength();
    for (const content::IndexEntryAt& entry : contents.entries) {
        if (!entry.inside)
            report.problems.push_back("entry " + hex8(entry.crc) + ": range " + std::to_string(entry.start) + " to "
                + std::to_string(entry.end) + " is not inside the movie area (0 to " + std::to_string(area) + ")");
    }
    // With 12-byte entries, position 24 is entry 2. Off the grid the division rounds down, so
    // position 30 is reported as entry 2 as well.
    for (const content::IndexEntryAt& entry : contents.entries) {
        if (!entry.reachable)
            report.problems.push_back("entry " + std::to_string(entry.position / content::kIndexEntryLength) + " ("
                + hex8(entry.crc) + "): unreachable, its CRC bytes occur earlier in the index");
    }
    if (sources)
        checkSources(path, contents, key, iv, *sources, report);
    return report;
}

} // namespace pack
