#pragma once
// The player's language (the locale of its own messages and of the movie's
// System.capabilities.language), as a BCP 47 tag from the user's POSIX
// locale: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty, as the C library picks the messages' locale. "de_DE.UTF-8@euro"
// gives "de-DE". The C and POSIX locales, no setting at all and anything
// that is not a language (and country) give "en-US".

#include <string>

namespace platform::linux_flashview {

inline constexpr const char* kDefaultPlayerLocale = "en-US";

std::string playerLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The same from this process's environment.
std::string playerLocaleFromEnvironment();

} // namespace platform::linux_flashview
