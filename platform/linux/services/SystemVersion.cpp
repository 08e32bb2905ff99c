/*
 * Turns a MAJOR.MINOR text into a version and answers Gestalt's two version selectors from it.
 * Both parts must pass number() for parseSystemVersion() to give a version;
 * reportedSystemVersion() puts the default in place of a failed parse.
 */
#include "platform/linux/services/SystemVersion.h"

#include "platform/SystemServices.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace platform::linux_services {

namespace {

constexpr OSErr gestaltUndefSelectorErr = -5551;
constexpr OSErr paramErr = -50;

std::optional<std::int32_t> number(std::string_view text)
{
    // At most six digits keep the value within 999999, so from_chars cannot overflow and its
    // result needs no check.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::optional<SystemVersion> parseSystemVersion(const char* text)
{
    if (!text)
        return std::nullopt;
    std::string_view rest(text);
    // The first dot splits: "10.6.8" leaves "6.8" as the minor part, which fails on its own dot,
    // and "10." fails on the empty part.
    std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    auto major = number(rest.substr(0, dot));
    auto minor = number(rest.substr(dot + 1));
    if (!major || !minor)
        return std::nullopt;
    return SystemVersion {*major, *minor};
}

SystemVersion reportedSystemVersion(const char* variableValue)
{
    return parseSystemVersion(variableValue).value_or(SystemVersion {});
}

OSErr gestaltForVersion(const SystemVersion& version, OSType selector, std::int32_t* response)
{
    if (!response)
        return paramErr;
    if (selector == gestaltSystemVersionMajor) {
        *response = version.major;
        return 0;
    }
    if (selector == gestaltSystemVersionMinor) {
        *response = version.minor;
        return 0;
    }
    // Here *response keeps whatever the caller had in it.
    return gestaltUndefSelectorErr;
}

} // namespace platform::linux_services
