#include "tools/IndexReachability.h"

#include "content/ContainerFormat.h"
#include "content/binstrstr.h"

namespace pack {

std::vector<std::size_t> unreachableEntries(const std::uint8_t* index, std::size_t length)
{
    std::vector<std::size_t> blocked;
    for (std::size_t entry = 0; entry < length / content::kIndexEntryLength; ++entry) {
        const std::uint8_t* own = index + entry * content::kIndexEntryLength;
        // The search runs over the same bytes and with the same function as
        // the service's lookup.
        if (binstrstr(index, std::int32_t(length), own, 4) != own)
            blocked.push_back(entry);
    }
    return blocked;
}

} // namespace pack
