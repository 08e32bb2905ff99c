#pragma once
// Runs the built glyphgrove-pack and captures what it says.

#include <string>
#include <vector>

namespace content_test {

struct ToolRun {
    int status = -1; // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

ToolRun runPackTool(const std::vector<std::string>& arguments);

} // namespace content_test
