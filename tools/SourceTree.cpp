/*
 * Walks a source folder and turns each regular file it keeps into an entry: an upper-cased key, a
 * CRC of that key and the file size. Keys that a request URL could not produce draw a warning, but
 * their files stay in the list. A folder or size that cannot be read sets the scan's error text
 * instead of throwing, so check that before using the files, which may be a partial, unsorted
 * list.
 */
#include "tools/SourceTree.h"

#include "content/CCRC32.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pack {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMoviePrefix = "DATA/WRAPPER/SWF/";
// A course folder's own files beside its movies, as the build lays it out.
constexpr const char* kMainMovie = "GlyphGrove.swf";
constexpr const char* kReadyContainer = "glyphgrove.bin";
constexpr const char* kLipSyncFolder = "LipSync/";

bool isCourseFileOutsideContainer(const std::string& relative)
{
    return relative == kMainMovie || relative == kReadyContainer || relative.rfind(kLipSyncFolder, 0) == 0;
}

// Characters that a request URL carries as they are: anything else reaches
// the service percent-escaped, so its key differs from the file's.
bool isPlainURLChar(char c)
{
    // strchr also matches the terminating NUL of its set, so '\0' has to be ruled out first.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || (c != '\0' && std::strchr("-._~!$&'()*+,;=:@/", c));
}

bool sameFile(const fs::path& a, const std::string& b)
{
    std::error_code error;
    // Compares file identity rather than spelling, so another path to the same file matches too.
    // An output that does not exist yet matches nothing.
    return !b.empty() && fs::exists(b, error) && fs::equivalent(a, b, error);
}

} // namespace

std::string entryKeyForRelativePath(const std::string& relativePath)
{
    std::string key = relativePath;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return key;
}

std::string unreachableKeyReason(const std::string& key)
{
    if (key.rfind(kMoviePrefix, 0) != 0)
        return "not below data/wrapper/swf/";
    // The first test guarantees a match at 0, so a last match elsewhere means a repeat: in
    // DATA/WRAPPER/SWF/X/DATA/WRAPPER/SWF/A.SWF it is at 19.
    if (key.rfind(kMoviePrefix) != 0)
        return "its path repeats data/wrapper/swf/, and keys start at the last one";
    if (!std::all_of(key.begin(), key.end(), isPlainURLChar))
        return "its path holds characters that a URL carries percent-escaped";
    if (key.find(".SWF") == std::string::npos)
        return "no .swf in its path: a request for it is passed through, not looked up";
    return {};
}

bool isCourseFolder(const std::string& folder)
{
    std::error_code error;
    return fs::is_regular_file(fs::path(folder) / kMainMovie, error);
}

SourceScan scanSourceTree(const std::string& folder, const std::string& skipPath, SourceScope scope)
{
    SourceScan scan;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        scan.error = "not a folder";
        return scan;
    }
    CCRC32 crc;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    // A failed open or increment ends the loop and leaves its reason in error, which is checked
    // after the loop.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code statError;
        if (entry.is_directory(statError))
            continue;
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        // Tested before the file type, so these paths are dropped without a warning.
        if (scope == SourceScope::CourseMovies && isCourseFileOutsideContainer(relative))
            continue;
        if (!entry.is_regular_file(statError)) {
            scan.warnings.push_back(relative + ": not a regular file, left out");
            continue;
        }
        if (sameFile(entry.path(), skipPath)) {
            scan.warnings.push_back(relative + ": the output itself, left out");
            continue;
        }
        SourceFile file;
        file.path = entry.path().string();
        file.relativePath = relative;
        file.key = entryKeyForRelativePath(relative);
        // The checksum covers the key's bytes, not the file's contents.
        file.crc = crc.FullCRC(reinterpret_cast<const unsigned char*>(file.key.data()), std::uint32_t(file.key.size()));
        file.size = entry.file_size(statError);
        if (statError) {
            scan.error = relative + ": " + statError.message();
            return scan;
        }
        std::string reason = unreachableKeyReason(file.key);
        if (!reason.empty())
            scan.warnings.push_back(relative + ": key " + file.key + " can never be requested (" + reason + ")");
        scan.files.push_back(std::move(file));
    }
    if (error) {
        scan.error = error.message();
        return scan;
    }
    // Directory order is unspecified, hence the sort. Paths differing only in case, such as a.swf
    // and A.swf, get equal keys; both stay and end up adjacent.
    std::sort(scan.files.begin(), scan.files.end(),
        [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
    return scan;
}

} // namespace pack
