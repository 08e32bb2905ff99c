#pragma once
// Reading a container back the way the application does and checking it.

#include "tools/HexKey.h"
#include "tools/SourceTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

struct IndexEntry {
    std::uint32_t crc = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

struct ContainerContents {
    std::string error; // empty when the index could be loaded
    std::uint64_t fileSize = 0;
    std::int32_t indexLength = 0;
    std::vector<IndexEntry> entries; // the whole 12-byte entries, in index order
    std::vector<std::uint8_t> plainIndex;
    std::uint64_t movieAreaLength() const { return fileSize - 317 - std::uint64_t(indexLength); }
};

// The reason to think an index decrypted with the wrong key material: none of
// its entries points inside the movie area.
std::optional<std::string> undecryptedIndex(const std::uint8_t* plainIndex, std::int32_t length,
    std::uint64_t fileSize);

// Loads the index with the application's own reader; an index that does not
// decrypt is an error, not a list of nonsense offsets.
ContainerContents readContainer(const std::string& path, const Key16& key);

struct CheckReport {
    ContainerContents contents;
    std::vector<std::string> problems; // one line each
    std::size_t filesChecked = 0;
};

// Index length, ranges inside the movie area, reachability; with SOURCES,
// that each file is found and streams back byte-exact, and that no entry is
// left without a file.
CheckReport checkContainer(const std::string& path, const Key16& key, const Key16& iv,
    const std::vector<SourceFile>* sources);

} // namespace pack
