/*
 * Reduces a POSIX locale name to a language tag by cutting it at its separators and checking that
 * the pieces are letters. The checks and case changes compare ASCII ranges, so they do not depend
 * on the process's own C locale.
 */
#include "platform/linux/flashview/PlayerLocale.h"

#include <cstdlib>
#include <string_view>

namespace platform::linux_flashview {

namespace {

bool allLetters(std::string_view text, std::size_t least, std::size_t most)
{
    if (text.size() < least || text.size() > most)
        return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return result;
}

std::string raised(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return result;
}

} // namespace

std::string playerLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    const char* chosen = nullptr;
    // The first non-empty value decides even if it then proves to be no language: LC_ALL "C" with
    // LANG "de_DE" gives the default, not "de-DE".
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    if (!chosen)
        return kDefaultPlayerLocale;
    // language[_territory][.codeset][@modifier]
    std::string_view name(chosen);
    name = name.substr(0, name.find_first_of(".@"));
    std::string_view language = name.substr(0, name.find('_'));
    // "C" and "POSIX" are no languages (one letter, or five): the default.
    if (!allLetters(language, 2, 3))
        return kDefaultPlayerLocale;
    // No underscore was found, so the language stands alone: "DE" gives "de". With "de_" the sizes
    // differ, and the empty territory fails the check below.
    if (language.size() == name.size())
        return lowered(language);
    std::string_view territory = name.substr(language.size() + 1);
    if (!allLetters(territory, 2, 2))
        return kDefaultPlayerLocale;
    return lowered(language) + "-" + raised(territory);
}

std::string playerLocaleFromEnvironment()
{
    return playerLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

} // namespace platform::linux_flashview
