#pragma once
// Reading a container back the way the application does and checking it.

#include "content/IndexPlausibility.h"
#include "tools/HexKey.h"
#include "tools/SourceTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

struct ContainerContents {
    std::string error; // empty when the index could be loaded
    std::uint64_t fileSize = 0;
    std::int32_t indexLength = 0;
    // In index order: the whole 12-byte entries of an index on the grid, or
    // the positions where the service finds a movie in one that is not.
    std::vector<content::IndexEntryAt> entries;
    bool onGrid = true;
    std::vector<std::uint8_t> plainIndex;
    std::uint64_t movieAreaLength() const { return fileSize - 317 - std::uint64_t(indexLength); }
};

// The reason to think an index decrypted with the wrong key material: no
// position that a request can reach gives a range inside the movie area.
std::optional<std::string> undecryptedIndex(const std::uint8_t* plainIndex, std::int32_t length,
    std::uint64_t fileSize);

// Loads the index with the application's own reader and reads it as the
// lookup does; an index that does not decrypt is an error, not a list of
// nonsense offsets.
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
