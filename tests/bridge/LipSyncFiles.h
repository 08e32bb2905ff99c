#pragma once
// Lip-sync file contents for tests: a header, a count, two spare bytes, codes.

#include "platform/Types.h"

#include <cstdint>
#include <initializer_list>

namespace bridge_test {

inline platform::Bytes lipSyncFile(std::uint8_t countLow, std::uint8_t countHigh,
    std::initializer_list<std::uint8_t> codes, std::uint8_t spare = 0)
{
    platform::Bytes file(16, 0xEE); // the header is never read
    file.push_back(countLow);
    file.push_back(countHigh);
    file.push_back(spare);
    file.push_back(spare);
    file.insert(file.end(), codes);
    return file;
}

} // namespace bridge_test
