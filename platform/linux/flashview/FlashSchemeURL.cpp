/*
 * Maps between the page's scheme URLs and what they stand for. classifyFlashSchemeURL sorts an
 * incoming URL by its path prefix and extracts the target; playerFileInFolder then turns a player
 * file's target into a path on disk. In the other direction, flashSchemeURLForFile and
 * flashSchemeURLForFileURL put a file URL's path behind the scheme's origin. All of it is string
 * work without shared state, and the disk is not touched.
 */
#include "platform/linux/flashview/FlashSchemeURL.h"

#include "platform/HexDigit.h"
#include "platform/linux/flashview/PageContract.h"

#include <cctype>

namespace platform::linux_flashview {

std::string playerFolderURL() { return std::string(kFlashSchemeOrigin) + std::string(page_contract::path::kPlayer); }

namespace {

constexpr std::string_view kPlayerPrefix = page_contract::path::kPlayer;
constexpr std::string_view kBridgePrefix = page_contract::path::kBridge;
constexpr std::string_view kStreamPath = page_contract::path::kStream;

// Fails on a malformed escape instead of passing it through: "%41" gives 4 * 16 + 1 = 65, "A",
// while "%4" at the end or "%zz" gives none. A "+" stays a plus.
std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        int high = i + 1 < text.size() ? platform::hexDigitValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? platform::hexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

FlashSchemeRequest classifyFlashSchemeURL(std::string_view uri)
{
    std::string_view origin = kFlashSchemeOrigin;
    if (!startsWith(uri, origin))
        return {};
    std::string_view rest = uri.substr(origin.size());
    // The origin has no closing slash, so a longer host name that begins with it passes the prefix
    // test and is turned away here.
    if (rest.empty() || rest[0] != '/')
        return {};
    // The fragment never belongs to a request.
    rest = rest.substr(0, rest.find('#'));

    if (startsWith(rest, kPlayerPrefix)) {
        std::string_view path = rest.substr(kPlayerPrefix.size());
        // The query is cut before decoding, so an escaped question mark stays in the name:
        // "a%3Fb.js?v=1" names "a?b.js".
        path = path.substr(0, path.find('?'));
        auto decoded = percentDecoded(path);
        if (!decoded || decoded->empty() || decoded->find('\0') != std::string::npos)
            return {};
        return {FlashSchemeRequest::Kind::PlayerFile, *decoded};
    }
    if (startsWith(rest, kBridgePrefix)) {
        std::string_view name = rest.substr(kBridgePrefix.size());
        return {FlashSchemeRequest::Kind::Bridge, std::string(name.substr(0, name.find('?')))};
    }
    // A longer file name may begin with the same letters, so the prefix must be followed by the
    // query or by nothing. Without a URL after the "?" the request is invalid.
    if (startsWith(rest, kStreamPath) && (rest.size() == kStreamPath.size() || rest[kStreamPath.size()] == '?')) {
        if (rest.size() <= kStreamPath.size() + 1)
            return {};
        auto decoded = percentDecoded(rest.substr(kStreamPath.size() + 1));
        if (!decoded)
            return {};
        return {FlashSchemeRequest::Kind::Stream, *decoded};
    }
    return {FlashSchemeRequest::Kind::Stream, "file://" + std::string(rest)};
}

std::optional<std::string> flashSchemeURLForFileURL(std::string_view fileURL)
{
    auto url = flashSchemeURLForFile(fileURL);
    if (url && url->back() != '/')
        url->push_back('/');
    return url;
}

std::optional<std::string> flashSchemeURLForFile(std::string_view fileURL)
{
    constexpr std::string_view filePrefix = "file://";
    if (fileURL.size() < filePrefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < filePrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(fileURL[i])) != filePrefix[i])
            return std::nullopt;
    std::string_view path = fileURL.substr(filePrefix.size());
    // "file://localhost/x" names the same file as "file:///x".
    if (startsWith(path, "localhost/"))
        path.remove_prefix(std::string_view("localhost").size());
    if (path.empty() || path[0] != '/')
        return std::nullopt;
    path = path.substr(0, path.find_first_of("?#"));
    return std::string(kFlashSchemeOrigin) + std::string(path);
}

std::string lastPathComponent(std::string_view url)
{
    // Cut first, because a query may hold slashes: "a/Main.swf?x=/b" gives "Main.swf". A URL
    // ending in "/" gives an empty name.
    url = url.substr(0, url.find_first_of("?#"));
    std::size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string requestURLForPageURL(std::string_view uri)
{
    FlashSchemeRequest request = classifyFlashSchemeURL(uri);
    if (request.kind == FlashSchemeRequest::Kind::Stream)
        return request.target;
    return std::string(uri);
}

Result<std::filesystem::path> playerFileInFolder(const std::filesystem::path& folder, std::string_view path)
{
    std::filesystem::path relative(path);
    // Joining an absolute path with operator/ would drop the folder altogether.
    if (relative.is_absolute())
        return Failure {"an absolute path: " + std::string(path)};
    // Whole components are compared, so a file named "..a" passes, while "a/../b" is refused
    // although it would stay inside.
    for (const auto& part : relative)
        if (part == "..")
            return Failure {"a path out of the player's folder: " + std::string(path)};
    return folder / relative;
}

} // namespace platform::linux_flashview
