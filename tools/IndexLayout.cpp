/*
 * Searches for an arrangement of bodies and index entries in which the lookup finds each entry.
 * The lookup compares bytes at any position, so an entry's CRC may also match inside an offset
 * field or across two entries, and whether it does depends on the order and the offsets. The input
 * is checked once, then candidate layouts are built and tested until one passes, an offset grows
 * too large or the attempts run out.
 */
#include "tools/IndexLayout.h"

#include "content/ContainerFormat.h"
#include "tools/IndexReachability.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

namespace pack {

namespace {

// The division drops the remainder: 4048 / 12 gives 337 whole entries.
constexpr std::size_t kMaxEntries = std::size_t(content::kMaxIndexLength) / content::kIndexEntryLength;
constexpr std::uint64_t kOffsetLimit = std::uint64_t(1) << 31;
constexpr int kAttempts = 4096;

std::string checkFiles(const std::vector<SourceFile>& files)
{
    if (files.empty())
        return "no files to pack";
    // With 338 files, the message names files[337], the first one without a place.
    if (files.size() > kMaxEntries)
        return std::to_string(files.size()) + " files, but the index holds at most " + std::to_string(kMaxEntries)
            + " entries (4048 bytes); first left over: " + files[kMaxEntries].relativePath;
    std::map<std::uint32_t, const SourceFile*> byCrc;
    for (const SourceFile& file : files) {
        // emplace keeps the file already stored, so on a clash the iterator gives the earlier file
        // and the message can name both.
        auto [it, inserted] = byCrc.emplace(file.crc, &file);
        if (!inserted) {
            const bool sameKey = it->second->key == file.key;
            return it->second->relativePath + " and " + file.relativePath
                + (sameKey ? " have the same entry key " + file.key : " have keys with the same CRC-32")
                + ": only one could be reached";
        }
    }
    return {};
}

// Bodies follow one another after GAP, in ORDER; the index lists them in INDEX_ORDER.
bool tryLayout(const std::vector<SourceFile>& files, std::uint64_t gap, const std::vector<std::size_t>& indexOrder,
    IndexLayout& layout, std::string& error)
{
    // The layout is shared by all attempts, so what a rejected one left behind must go first.
    layout = {};
    layout.leadingGap = gap;
    layout.bodyOrder.resize(files.size());
    std::iota(layout.bodyOrder.begin(), layout.bodyOrder.end(), std::size_t(0));
    std::vector<PlannedEntry> byFile(files.size());
    std::uint64_t position = gap;
    for (std::size_t i : layout.bodyOrder) {
        const std::uint64_t end = position + files[i].size;
        // An end of exactly 2^31 is refused too, as the largest value the signed 32-bit field
        // holds is 2^31 - 1.
        if (end >= kOffsetLimit) {
            error = files[i].relativePath + " would end at offset " + std::to_string(end)
                + ": offsets must stay below 2^31";
            return false;
        }
        // Stored by file number, because the index may list the files in another order than the
        // bodies. END is one past the last byte: with a gap of 3, files of 100 and 50 bytes get 3
        // to 103 and 103 to 153.
        byFile[i] = {i, files[i].crc, std::int32_t(position), std::int32_t(end)};
        position = end;
    }
    layout.movieAreaLength = position;
    for (std::size_t i : indexOrder) {
        layout.entries.push_back(byFile[i]);
        auto& index = layout.plainIndex;
        index.resize(index.size() + content::kIndexEntryLength);
        std::uint8_t* entry = index.data() + index.size() - content::kIndexEntryLength;
        content::writeBigEndian32(byFile[i].crc, entry);
        content::writeBigEndian32(std::uint32_t(byFile[i].start), entry + 4);
        content::writeBigEndian32(std::uint32_t(byFile[i].end), entry + 8);
    }
    // False with ERROR still empty means that only this arrangement fails and another may do.
    return unreachableEntries(layout.plainIndex.data(), layout.plainIndex.size()).empty();
}

} // namespace

LayoutResult planIndexLayout(const std::vector<SourceFile>& files)
{
    LayoutResult result;
    result.error = checkFiles(files);
    if (!result.error.empty())
        return result;

    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::mt19937 random(20140101u); // fixed: the same sources give the same container
    std::uint64_t gap = 0;
    // Attempt 0 uses the files' own order and gap 0, attempt 1 a shuffled order, attempt 2 that
    // same order with gap 1, attempt 3 a new order with gap 1. The gap is thus half the attempt
    // number, at most 2047.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string error;
        if (tryLayout(files, gap, order, result.layout, error))
            return result;
        // An offset past the limit ends the search: reordering the index moves no body, and a
        // larger gap only adds to the offsets.
        if (!error.empty()) {
            result.error = error;
            return result;
        }
        // Alternate between another index order and bodies shifted by one
        // more byte, which changes every offset field at once.
        if (attempt % 2 == 0)
            std::shuffle(order.begin(), order.end(), random);
        else
            ++gap;
    }
    result.error = "no layout found in which every entry can be reached";
    return result;
}

} // namespace pack
