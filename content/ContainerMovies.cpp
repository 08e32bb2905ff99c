/*
 * Walks the container's index and hands each distinct, non-empty movie to a callback as plain
 * bytes. The constructor copies the index and key material, so a walk shares no state with the
 * owner of the originals. Each walk opens the file anew and judges the entries by its present
 * size.
 */
#include "content/ContainerMovies.h"

#include "content/IndexPlausibility.h"
#include "platform/FileHandle.h"

#include <algorithm>
#include <set>
#include <utility>

namespace content {

ContainerMovies::ContainerMovies(std::string path, const std::uint8_t (&headerData)[kIndexBufferLength],
    std::int32_t headerSz, const std::uint8_t (&key)[kContentKeyLength], const std::uint8_t (&iv)[kContentKeyLength])
    : m_path(std::move(path))
    , m_headerSz(headerSz)
{
    std::copy(std::begin(headerData), std::end(headerData), m_headerData.begin());
    std::copy(std::begin(key), std::end(key), std::begin(m_key));
    std::copy(std::begin(iv), std::end(iv), std::begin(m_iv));
}

bool ContainerMovies::forEachMovie(
    const std::function<bool(std::span<const std::uint8_t> movie, const std::string& name)>& read) const
{
    if (!isValidIndexLength(m_headerSz))
        return true; // no index: the container serves nothing
    std::unique_ptr<platform::FileHandle> file = platform::FileHandle::fileHandleForReadingAtPath(m_path);
    if (!file)
        return false;
    const std::uint64_t size = file->seekToEndOfFile();
    const IndexReading reading = readIndex(m_headerData.data(), std::size_t(m_headerSz), size);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (const IndexEntryAt& entry : reading.entries) {
        // The insert is tested last, so only ranges about to be read are recorded. Two entries
        // that both name 0 to 500 yield one movie.
        if (!entry.reachable || !entry.inFile || entry.end <= entry.start
            || !seen.insert({entry.start, entry.end}).second)
            continue;
        // Cannot wrap: the filter above let through only entries with end greater than start.
        const auto length = std::size_t(entry.end - entry.start);
        if (!file->seekToFileOffset(std::uint64_t(entry.start)))
            return false;
        platform::Bytes movie(length);
        if (file->readInto(movie.data(), length) != length)
            return false;
        // Each body is a run of its own from the movies' IV, as it is streamed.
        ContentDecryptor(m_key, m_iv).process(movie.data(), movie.data(), length);
        // A callback that returns false ends the walk early, yet the result is still true; false
        // is kept for a file that could not be read.
        if (!read(movie,
                "the container's movie at bytes " + std::to_string(entry.start) + "-" + std::to_string(entry.end)))
            break;
    }
    return true;
}

} // namespace content
