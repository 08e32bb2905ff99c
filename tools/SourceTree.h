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

// Whether FOLDER is a course folder as the build takes it: a main movie
// GlyphGrove.swf at its top, beside the movies (data/), a ready container
// glyphgrove.bin or the lip-sync folder LipSync/.
bool isCourseFolder(const std::string& folder);

enum class SourceScope {
    EveryFile,
    CourseMovies, // a course folder's files but its main movie, container and LipSync/
};

// Every regular file below FOLDER in SCOPE, except SKIP_PATH (the output,
// when it lies inside the folder).
SourceScan scanSourceTree(const std::string& folder, const std::string& skipPath,
    SourceScope scope = SourceScope::EveryFile);

} // namespace pack
