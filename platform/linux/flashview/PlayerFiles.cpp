#include "platform/linux/flashview/PlayerFiles.h"

#include "platform/SystemLog.h"
#include "platform/linux/flashview/PageContract.h"
#include "platform/linux/flashview/PlayerFileStream.h"
#include "platform/linux/flashview/SchemeResponse.h"

namespace platform::linux_flashview {

void logMissingPlayerFile(const std::string& path) { systemLog("Flash player file missing: " + path); }

void answerPlayerFile(WebKitURISchemeRequest* request, const std::string& folder, const std::string& path)
{
    auto file = openPlayerFileStream(folder, path);
    if (!file) {
        // Without its files the player shows nothing at all: the log says why.
        if (requestHeader(request, page_contract::header::kPlayerFileGuess.data()) != "1")
            logMissingPlayerFile(file.failure().reason);
        respondNotFound(request);
        return;
    }
    // Read from the file as the engine asks: fifty loads of the player's
    // module at once hold no more here than one.
    respondWithStream(request, file->stream.get(), std::int64_t(file->length), contentTypeForPath(path));
}

} // namespace platform::linux_flashview
