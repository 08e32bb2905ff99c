/*
 * Loads the container's encrypted index into the caller's buffer and finds movie entries in it by
 * checksum. Loading works backwards from the end of the file: the trailer gives the index length,
 * which fixes where the index starts. Each size is checked before it is used in a subtraction or a
 * read, and the caller's buffer and length change only once everything has succeeded. Lookups then
 * work on that buffer alone, without the file.
 */
#include "content/ContainerIndex.h"

#include "content/binstrstr.h"
#include "platform/FileHandle.h"

#include <cstring>

namespace content {

const char* describe(IndexLoad outcome)
{
    switch (outcome) {
    case IndexLoad::Loaded:
        return "index loaded";
    case IndexLoad::NoContainer:
        return "container missing";
    case IndexLoad::Unreadable:
        return "container cannot be opened";
    case IndexLoad::TooShort:
        return "container shorter than its trailer and the smallest index";
    case IndexLoad::BadIndexLength:
        return "index length outside 4 to 4048";
    case IndexLoad::IndexOutsideFile:
        return "container too short for the index its trailer announces";
    case IndexLoad::ShortRead:
        return "index could not be read whole";
    }
    return "unknown";
}

IndexLoad loadContainerIndex(const std::optional<std::string>& path, const std::uint8_t (&key)[kContentKeyLength],
    std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t& headerSz, ContainerShape* shape)
{
    ContainerShape ignored;
    ContainerShape& learnt = shape ? *shape : ignored;
    // Clears what an earlier load left in the caller's shape, so fields not reached this time read
    // as 0.
    learnt = {};
    if (!path)
        return IndexLoad::NoContainer;
    std::unique_ptr<platform::FileHandle> file = platform::FileHandle::fileHandleForReadingAtPath(*path);
    if (!file)
        return IndexLoad::Unreadable;

    const std::uint64_t size = file->seekToEndOfFile();
    learnt.fileSize = size;
    // At least 317 + 4 = 321 bytes are needed, which also keeps the unsigned subtractions below
    // from wrapping.
    if (size < kTrailerLength + std::uint64_t(kMinIndexLength))
        return IndexLoad::TooShort;

    std::uint8_t lengthField[4];
    if (!file->seekToFileOffset(size - kTrailerLength)
        || file->readInto(lengthField, sizeof lengthField) != sizeof lengthField)
        return IndexLoad::ShortRead;
    const std::int32_t length = readBigEndian32(lengthField);
    learnt.announcedIndexLength = length;
    // Must come before the casts to unsigned, where a negative length would turn into a huge one.
    if (!isValidIndexLength(length))
        return IndexLoad::BadIndexLength;
    // A 400-byte file has 83 bytes ahead of its trailer, so an announced length of 84 is refused
    // here.
    if (size - kTrailerLength < std::uint64_t(length))
        return IndexLoad::IndexOutsideFile;

    // Read into a scratch buffer first so that a failed read leaves the
    // loaded state untouched.
    std::uint8_t index[kIndexBufferLength] {};
    if (!file->seekToFileOffset(size - kTrailerLength - std::uint64_t(length))
        || file->readInto(index, std::size_t(length)) != std::size_t(length))
        return IndexLoad::ShortRead;
    file->closeFile();

    // The index takes the key as its IV too, whereas movie bodies are decrypted with a separate
    // IV.
    ContentDecryptor decryptor(key, key);
    decryptor.process(index, index, std::size_t(length));
    // Copies the whole buffer, not just the index, so the zero tail also overwrites the remains of
    // a longer index loaded before.
    std::memcpy(headerData, index, sizeof index);
    headerSz = length;
    return IndexLoad::Loaded;
}

bool lookUpIndexEntry(const std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t headerSz, std::uint32_t crc,
    std::int32_t& startOffset, std::int32_t& endOffset)
{
    // A length the loader never sets would let the offsets run past the buffer.
    if (headerSz > kMaxIndexLength)
        return false;
    std::uint8_t needle[4];
    writeBigEndian32(crc, needle);
    const std::uint8_t* match = binstrstr(headerData, headerSz, needle, sizeof needle);
    if (!match)
        return false;
    // A match at 4044, the last place where four bytes fit in the longest index, reads up to byte
    // 4055, still inside the 4096-byte buffer.
    startOffset = readBigEndian32(match + 4);
    endOffset = readBigEndian32(match + 8);
    return true;
}

} // namespace content
