/*
 * Judges a decrypted index by counting its whole entries and those whose range leaves the movie
 * area, then derives the verdict from the two counts.
 */
#include "content/IndexPlausibility.h"

#include "content/ContainerFormat.h"

namespace content {

IndexJudgement judgeIndex(const std::uint8_t* plainIndex, std::size_t length, std::uint64_t movieAreaLength)
{
    IndexJudgement judgement;
    // A tail shorter than 12 bytes is ignored: 28 bytes count as two entries.
    for (std::size_t at = 0; at + kIndexEntryLength <= length; at += kIndexEntryLength) {
        const std::int32_t start = readBigEndian32(plainIndex + at + 4);
        const std::int32_t end = readBigEndian32(plainIndex + at + 8);
        ++judgement.entries;
        // The first two tests prove the end non-negative before the cast. An end equal to the
        // area's length is still inside, since the end is exclusive.
        if (start < 0 || end < start || std::uint64_t(end) > movieAreaLength)
            ++judgement.outside;
    }
    // Tested first because with no entries both counts are 0 and would pass for DoesNotDecrypt.
    if (judgement.entries == 0)
        judgement.verdict = IndexVerdict::NoEntries;
    else if (judgement.outside == judgement.entries)
        judgement.verdict = IndexVerdict::DoesNotDecrypt;
    else if (judgement.outside > 0)
        judgement.verdict = IndexVerdict::EntriesOutsideFile;
    return judgement;
}

const char* describe(IndexVerdict verdict)
{
    switch (verdict) {
    case IndexVerdict::Plausible:
        return "index plausible";
    case IndexVerdict::NoEntries:
        return "the index holds no whole entry";
    case IndexVerdict::EntriesOutsideFile:
        return "index entries point outside the file";
    case IndexVerdict::DoesNotDecrypt:
        return "the index does not decrypt: wrong key or IV?";
    }
    return "unknown";
}

} // namespace content
