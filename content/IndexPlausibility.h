#pragma once
// Whether a decrypted index looks like one a container tool wrote: whole
// 12-byte entries whose ranges lie inside the movie area. An index decrypted
// with the wrong key is noise, and its offsets then point anywhere.

#include <cstddef>
#include <cstdint>

namespace content {

enum class IndexVerdict {
    Plausible,
    NoEntries, // shorter than one whole entry
    EntriesOutsideFile, // some, not all, entries point outside the movie area
    DoesNotDecrypt, // no entry points inside the movie area
};

struct IndexJudgement {
    IndexVerdict verdict = IndexVerdict::Plausible;
    std::size_t entries = 0; // whole entries
    std::size_t outside = 0; // of which point outside the movie area
};

// PLAIN_INDEX holds LENGTH decrypted bytes; the movie area is the file's
// first MOVIE_AREA_LENGTH bytes.
IndexJudgement judgeIndex(const std::uint8_t* plainIndex, std::size_t length, std::uint64_t movieAreaLength);

// One phrase for the log and the tool's messages.
const char* describe(IndexVerdict verdict);

} // namespace content
