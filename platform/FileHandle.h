#pragma once
// A file opened for reading, with seek and read.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class FileHandle {
public:
    // None when the file cannot be opened for reading.
    static std::unique_ptr<FileHandle> fileHandleForReadingAtPath(const std::string& path);
    // None as well when PATH, its symbolic links followed, does not lie
    // inside FOLDER, or is not a regular file: a file whose name a movie
    // chooses leads nowhere else and never blocks the opening.
    static std::unique_ptr<FileHandle> fileHandleForReadingInsideFolder(const std::string& path,
        const std::string& folder);

    virtual ~FileHandle() = default;
    // Moves to the end and returns the position reached, the file's size.
    virtual std::uint64_t seekToEndOfFile() = 0;
    // False when the position cannot be reached.
    virtual bool seekToFileOffset(std::uint64_t offset) = 0;
    // Up to LENGTH bytes from the current position: fewer at the end of the
    // file or on a read error.
    virtual Bytes readDataOfLength(std::size_t length) = 0;
    // The same, into the caller's buffer; returns how many bytes were read.
    virtual std::size_t readInto(void* buffer, std::size_t length) = 0;
    virtual Bytes readDataToEndOfFile() = 0;
    virtual void closeFile() = 0;
};

} // namespace platform
