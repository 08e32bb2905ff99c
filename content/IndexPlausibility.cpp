#include "content/IndexPlausibility.h"

#include "content/ContainerFormat.h"
#include "content/binstrstr.h"

namespace content {

namespace {

// The bytes at AT as the lookup reads them, zero past the index.
std::int32_t readAt(const std::uint8_t* index, std::size_t length, std::size_t at)
{
    std::uint8_t bytes[4] {};
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = at + i < length ? index[at + i] : 0;
    return readBigEndian32(bytes);
}

bool rangeWithin(std::int32_t start, std::int32_t end, std::uint64_t size)
{
    return start >= 0 && end >= start && std::uint64_t(end) <= size;
}

struct Extent {
    std::uint64_t movieArea;
    std::uint64_t file;
};

IndexEntryAt entryAt(const std::uint8_t* index, std::size_t length, std::size_t at, const Extent& extent)
{
    IndexEntryAt entry;
    entry.position = at;
    entry.crc = std::uint32_t(readAt(index, length, at));
    entry.start = readAt(index, length, at + 4);
    entry.end = readAt(index, length, at + 8);
    entry.inside = rangeWithin(entry.start, entry.end, extent.movieArea);
    entry.inFile = rangeWithin(entry.start, entry.end, extent.file);
    // The same search over the same bytes as the service's lookup.
    entry.reachable = binstrstr(index, std::int32_t(length), index + at, 4) == index + at;
    return entry;
}

bool isGridPosition(std::size_t at, std::size_t length)
{
    return at % kIndexEntryLength == 0 && at + kIndexEntryLength <= length;
}

// Whether the service finds a movie there that tells of the key. The last
// four bytes of any index, noise included, read as a CRC with the empty range
// 0 to 0 from the zeros past it, so that position does not count.
bool servesAMovie(const IndexEntryAt& entry, std::size_t length)
{
    return entry.inFile && entry.reachable && entry.position + 4 < length;
}

IndexReading gridReading(const std::uint8_t* index, std::size_t length, const Extent& extent)
{
    IndexReading reading;
    for (std::size_t at = 0; at + kIndexEntryLength <= length; at += kIndexEntryLength) {
        reading.entries.push_back(entryAt(index, length, at, extent));
        reading.outside += reading.entries.back().inside ? 0 : 1;
    }
    return reading;
}

} // namespace

IndexReading readIndex(const std::uint8_t* plainIndex, std::size_t length, std::uint64_t fileSize)
{
    const Extent extent {fileSize - kTrailerLength - length, fileSize};
    // Too short for one whole entry: the lookup can only ever match at its
    // start, and noise cannot be told from an entry there.
    if (length < kIndexEntryLength) {
        IndexReading reading;
        if (length >= 4) {
            reading.entries.push_back(entryAt(plainIndex, length, 0, extent));
            reading.outside = reading.entries.back().inside ? 0 : 1;
        }
        return reading;
    }

    std::vector<IndexEntryAt> serving;
    std::size_t servingOnGrid = 0;
    std::size_t servingWhole = 0;
    for (std::size_t at = 0; at + 4 <= length; ++at) {
        // The range first: it rules out nearly every position cheaply.
        if (!rangeWithin(readAt(plainIndex, length, at + 4), readAt(plainIndex, length, at + 8), fileSize))
            continue;
        IndexEntryAt entry = entryAt(plainIndex, length, at, extent);
        if (!servesAMovie(entry, length))
            continue;
        servingOnGrid += isGridPosition(at, length) ? 1 : 0;
        servingWhole += at + kIndexEntryLength <= length ? 1 : 0;
        serving.push_back(entry);
    }

    if (serving.empty()) {
        IndexReading reading = gridReading(plainIndex, length, extent);
        reading.verdict = IndexVerdict::DoesNotDecrypt;
        return reading;
    }
    // A tool's index lies whole on the grid, and most movies the service finds
    // in it are there: the offsets' zero bytes let a few positions between
    // entries read as ranges too. Then every grid entry is meant as one, and
    // its range matters. Positions whose entry runs past the index take
    // their range from the zeros there, in any index, and do not count
    // against the grid: a one-movie index whose end offset is 0x00200000
    // reads two such empty movies beside its one entry.
    if (length % kIndexEntryLength == 0 && servingOnGrid > 0 && 2 * servingOnGrid >= servingWhole) {
        IndexReading reading = gridReading(plainIndex, length, extent);
        if (reading.outside > 0)
            reading.verdict = IndexVerdict::EntriesOutsideFile;
        return reading;
    }
    IndexReading reading;
    reading.onGrid = false;
    reading.entries = std::move(serving);
    return reading;
}

const char* describe(IndexVerdict verdict)
{
    switch (verdict) {
    case IndexVerdict::Plausible:
        return "index plausible";
    case IndexVerdict::EntriesOutsideFile:
        return "index entries point outside the file";
    case IndexVerdict::DoesNotDecrypt:
        return "the index does not decrypt: wrong key or IV?";
    }
    return "unknown";
}

} // namespace content
