#pragma once
// Every call the logic makes on the test platform, in order, as text.

#include "platform/Types.h"

#include <string>
#include <vector>

namespace test_double {

class CallLog {
public:
    void add(std::string call) { m_calls.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // Position of the first call that starts with PREFIX, or -1.
    int indexOf(const std::string& prefix) const;
    int count(const std::string& prefix) const;

private:
    std::vector<std::string> m_calls;
};

std::string describe(platform::Rect rect);
std::string describe(platform::Size size);

} // namespace test_double
