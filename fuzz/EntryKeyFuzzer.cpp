// Key building, the policy and the container test on arbitrary URL text.
#include "content/CCRC32.h"
#include "content/StreamRequest.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Aborts when a key property fails, which the fuzzer reports as a crash; text that forms no URL is
// skipped and returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CCRC32 crc;
    const auto url = platform::URL::URLWithString(std::string(reinterpret_cast<const char*>(data), size));
    if (!url)
        return 0;
    const std::string key = content::entryKeyForURL(*url);
    const std::string lowered = content::lowercasedURLText(*url);
    const std::int32_t policy = content::navigationPolicyForURLText(lowered);
    const bool fromContainer = content::isContainerRequest(lowered);
    (void)fromContainer;
    // The checksum is discarded: the call only runs the CRC over keys of arbitrary length and
    // content.
    crc.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size()));

    // The key is the upper-cased specifier's tail, from its last movie prefix.
    std::string upper = url->resourceSpecifier();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    // The size test comes first because the unsigned subtraction would wrap for a key longer than
    // the text.
    if (key.size() > upper.size() || upper.compare(upper.size() - key.size(), key.size(), key) != 0)
        std::abort();
    // Searching from the end proves the cut was at the last prefix: a hit past 0 means an earlier
    // one was used.
    const std::size_t prefix = key.rfind("DATA/WRAPPER/SWF/");
    if (prefix != std::string::npos && prefix != 0)
        std::abort();
    // Without a prefix nothing may be cut, so the key is the whole text.
    if (prefix == std::string::npos && key != upper)
        std::abort();
    if (lowered.size() != url->absoluteString().size() || (policy != 1 && policy != 2))
        std::abort();
    return 0;
}
