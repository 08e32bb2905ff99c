/*
 * Generates the text of a JavaScript module from kEntries: a header comment, then one exported
 * frozen object per group. The group names are gathered first and the whole table is scanned again
 * for each, so a group whose rows stand apart in the table still gets a single export.
 */
#include "platform/linux/flashview/PageContractScript.h"

#include "platform/linux/flashview/BridgeMessages.h"
#include "platform/linux/flashview/PageContract.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform::linux_desktop {

namespace {

// The groups in the order of their first entry.
std::vector<std::string_view> groups()
{
    std::vector<std::string_view> found;
    for (const page_contract::Entry& entry : page_contract::kEntries)
        if (std::find(found.begin(), found.end(), entry.group) == found.end())
            found.push_back(entry.group);
    return found;
}

std::string groupScript(std::string_view group)
{
    std::string script = "export const " + std::string(group) + " = Object.freeze({\n";
    // The name is written bare, so it must be valid as a JavaScript property name; only the value
    // goes through jsonStringLiteral.
    for (const page_contract::Entry& entry : page_contract::kEntries)
        if (entry.group == group)
            script += "    " + std::string(entry.name) + ": " + jsonStringLiteral(entry.value) + ",\n";
    return script + "});\n";
}

} // namespace

std::string pageContractScript()
{
    std::string script = "// Written by the build from platform/linux/flashview/PageContract.h, which\n"
                         "// says what each name is for: what the page and the view agree on.\n";
    for (std::string_view group : groups())
        script += "\n" + groupScript(group);
    return script;
}

} // namespace platform::linux_desktop
