#pragma once
// The files a container is built from, each with the entry key the stream
// service builds for it.

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct SourceFile {
    std::string path; // on disk
    std::string relativePath; // below the source folder, '/' separators
    std::string key; // relativePath with a to z upper-cased
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

struct SourceScan {
    std::vector<SourceFile> files; // sorted by key
    std::vector<std::string> warnings;
    std::string error; // empty when the folder could be read
};

// The entry key of a file at RELATIVE_PATH below the source folder.
std::string entryKeyForRelativePath(const std::string& relativePath);

// Why the service can never build KEY from a request URL, or empty text.
std::string unreachableKeyReason(const std::string& key);

// Every regular file below FOLDER, except SKIP_PATH (the output, when it lies
// inside the folder).
SourceScan scanSourceTree(const std::string& folder, const std::string& skipPath);

} // namespace pack
