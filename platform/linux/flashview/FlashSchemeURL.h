#pragma once
// The one URI scheme that the Flash view's web page is served from: the host
// page and the player's files, the bridge to the native side, and every
// movie or file that the player asks for. One host keeps everything in one
// origin, so the page needs no cross-origin set-up.
//
//   flashplayer://bundle/_player/<file>    a file of the Flash player's folder
//   flashplayer://bundle/_bridge/<name>    the page talking to the native side
//   flashplayer://bundle/_stream?<url>     a request for an absolute URL of
//                                          another scheme (percent-encoded)
//   flashplayer://bundle/<path>[?query]    the file URL file://<path>[?query]
//
// The last form mirrors the file system, so a movie's relative URL resolves
// against the main movie's folder exactly as the Flash player resolves it
// ("../", queries and all) and maps back to the file URL it names.

#include "platform/Result.h"
#include "platform/linux/flashview/PageContract.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_flashview {

// The contract's literals, whole C strings for the web engine's calls.
inline constexpr const char* kFlashScheme = page_contract::scheme::kName.data();
inline constexpr const char* kFlashSchemeOrigin = page_contract::scheme::kOrigin.data();
static_assert(page_contract::scheme::kName.data()[page_contract::scheme::kName.size()] == '\0');
static_assert(page_contract::scheme::kOrigin.data()[page_contract::scheme::kOrigin.size()] == '\0');

// The player's folder as the page's URLs name it: flashplayer://bundle/_player/.
std::string playerFolderURL();

struct FlashSchemeRequest {
    enum class Kind { PlayerFile, Bridge, Stream, Invalid };
    Kind kind = Kind::Invalid;
    // PlayerFile: the path inside the player's folder, escapes decoded.
    // Bridge: the endpoint name. Stream: the URL the player asked for.
    std::string target;
};

FlashSchemeRequest classifyFlashSchemeURL(std::string_view uri);

// The scheme URL of the folder that a file URL names, ending in "/"; none
// for a URL that is not a file URL.
std::optional<std::string> flashSchemeURLForFileURL(std::string_view fileURL);

// The scheme URL of the file that a file URL names (no query or fragment);
// none for a URL that is not a file URL.
std::optional<std::string> flashSchemeURLForFile(std::string_view fileURL);

// The file name of the last path component of a URL ("Main.swf").
std::string lastPathComponent(std::string_view url);

// The request URL that a scheme URL stands for, or URI itself when it is
// not a scheme URL (an absolute web address, say).
std::string requestURLForPageURL(std::string_view uri);

// The file in the player's FOLDER that a PlayerFile request's PATH names; a
// failure for a path that would lead out of the folder.
Result<std::filesystem::path> playerFileInFolder(const std::filesystem::path& folder, std::string_view path);

} // namespace platform::linux_flashview
