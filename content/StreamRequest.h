#pragma once
// What the service makes of a request URL: the text it logs and tests, the
// navigation policy, and the entry key that names a movie in the index.

#include "platform/URL.h"

#include <cstdint>
#include <string>

namespace content {

// The URL's absolute text with A to Z lower-cased.
std::string lowercasedURLText(const platform::URL& url);

// 1 when the lower-cased URL contains "http", else 2.
std::int32_t navigationPolicyForURLText(const std::string& lowercasedURL);

// Whether the request is answered from the container: the lower-cased URL
// contains ".swf".
bool isContainerRequest(const std::string& lowercasedURL);

// The resource specifier upper-cased byte by byte as toupper does in the C
// locale, from its last "DATA/WRAPPER/SWF/" on (the whole of it when there is
// none).
std::string entryKeyForURL(const platform::URL& url);

} // namespace content
