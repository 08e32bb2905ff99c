#pragma once
// How the lookup reads a decrypted index, and whether it looks like one that
// was encrypted with this key material. The lookup takes a CRC at any byte
// position, so an index need not lie on the 12-byte grid a container tool
// writes; what counts is which positions a request can reach and the service
// can stream from. An index decrypted with the wrong key is noise, and its
// offsets then point anywhere.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content {

enum class IndexVerdict {
    Plausible,
    EntriesOutsideFile, // a tool's grid, some of whose entries point outside the movie area
    DoesNotDecrypt, // no position the lookup can reach gives a range the service streams
};

struct IndexEntryAt {
    std::size_t position = 0; // of the CRC's first byte in the index
    std::uint32_t crc = 0;
    std::int32_t start = 0; // as the lookup reads them: bytes past the index are zero
    std::int32_t end = 0;
    bool reachable = true; // the lookup for this CRC stops at this position
    bool inside = true; // the range lies inside the movie area
    bool inFile = true; // the range lies inside the file: the service streams it
};

struct IndexReading {
    IndexVerdict verdict = IndexVerdict::Plausible;
    // True: the entries are the index's whole 12-byte grid entries (or, in an
    // index shorter than one, the one at its start). False: they are the
    // positions off the grid where the service finds a movie.
    bool onGrid = true;
    std::vector<IndexEntryAt> entries;
    std::size_t outside = 0; // entries whose range is not inside the movie area
};

// PLAIN_INDEX holds the LENGTH decrypted bytes of the index of a container of
// FILE_SIZE bytes.
IndexReading readIndex(const std::uint8_t* plainIndex, std::size_t length, std::uint64_t fileSize);

// One phrase for the log and the tool's messages.
const char* describe(IndexVerdict verdict);

} // namespace content
