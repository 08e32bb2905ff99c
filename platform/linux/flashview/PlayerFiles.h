#pragma once
// The files of the player's folder (the page, its scripts, Ruffle's build),
// as the scheme's PlayerFile requests ask for them.

#include "platform/Result.h"

#include <webkit2/webkit2.h>

#include <string>

namespace platform::linux_desktop {

// Answers REQUEST with the file at PATH in the player's FOLDER, or "not
// found"; a missing file is logged unless the page only guessed it is there.
void answerPlayerFile(WebKitURISchemeRequest* request, const std::string& folder, const std::string& path);

// The line the log gets for a player file that is not there (PATH names it).
void logMissingPlayerFile(const std::string& path);

} // namespace platform::linux_desktop
