#include "platform/linux/flashview/PlayerFiles.h"

#include "platform/SystemLog.h"
#include "platform/linux/flashview/FlashSchemeURL.h"
#include "platform/linux/flashview/PageContract.h"
#include "platform/linux/flashview/SchemeResponse.h"

namespace platform::linux_desktop {

namespace {

// The file's contents as GLib reads them, for the response to take over; a
// failure names the file that is not there (PATH itself when it would lie
// outside the folder).
Result<GBytes*> readPlayerFile(const std::string& folder, const std::string& path)
{
    auto file = playerFileInFolder(folder, path);
    if (!file)
        return Failure {path};
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file->c_str(), &contents, &length, nullptr))
        return Failure {file->string()};
    return g_bytes_new_take(contents, length);
}

} // namespace

void logMissingPlayerFile(const std::string& path) { systemLog("Flash player file missing: " + path); }

void answerPlayerFile(WebKitURISchemeRequest* request, const std::string& folder, const std::string& path)
{
    auto contents = readPlayerFile(folder, path);
    if (!contents) {
        // Without its files the player shows nothing at all: the log says why.
        if (requestHeader(request, page_contract::header::kPlayerFileGuess.data()) != "1")
            logMissingPlayerFile(contents.failure().reason);
        respondNotFound(request);
        return;
    }
    // As read: the player's module is some 14 MB, and the page waits for it.
    respondWithGBytes(request, *contents, contentTypeForPath(path));
}

} // namespace platform::linux_desktop
