#include "bridge/LipSync.h"

#include "platform/Bundle.h"
#include "platform/FileHandle.h"
#include "platform/PathString.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cstdint>

namespace bridge {

namespace {

constexpr std::size_t kCountOffset = 16;
constexpr std::size_t kCodesOffset = 20;
constexpr std::uint8_t kCodeBase = 48;
constexpr std::uint8_t kCodeLimit = 80; // the first code without an ASCII character
constexpr const char* kLipSyncFolder = "LipSync";

// An author wonders why a character's mouth stays still: which name the
// movie asked for and where its file was looked for.
void noteNoLipSyncFile(const std::string& name, const std::string& why)
{
    platform::authorDiagnostic("LIPSYNC " + name + ": " + why + " in " + platform::mainBundle().bundlePath()
        + "/Contents/Resources/" + kLipSyncFolder);
}

// The text of a zero-filled holding buffer of kLipSyncHoldingCapacity bytes.
std::string textOfHolding(const platform::Bytes& holding)
{
    std::size_t count = std::size_t(holding[kCountOffset]) | (std::size_t(holding[kCountOffset + 1]) << 8);
    count = std::min(count, kLipSyncTextCapacity);
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t code = holding[kCodesOffset + i];
        if (code >= kCodeLimit)
            code = 0;
        text[i] = char(code + kCodeBase);
    }
    return text;
}

// The capacity is far above the furthest byte a full text reads.
static_assert(kCodesOffset + kLipSyncTextCapacity <= kLipSyncHoldingCapacity);

std::string textOfFile(platform::FileHandle* file)
{
    if (!file)
        return {};
    // A longer file is cut: nothing past the holding buffer is ever read,
    // so a huge file costs no more than a small one.
    platform::Bytes holding(kLipSyncHoldingCapacity, 0);
    file->readInto(holding.data(), holding.size());
    return textOfHolding(holding);
}

} // namespace

std::string lipSyncTextFromContents(const platform::Bytes& contents)
{
    platform::Bytes holding(kLipSyncHoldingCapacity, 0);
    std::copy_n(contents.begin(), std::min(contents.size(), holding.size()), holding.begin());
    return textOfHolding(holding);
}

std::string lipSyncTextAtPath(const std::string& path)
{
    return textOfFile(platform::FileHandle::fileHandleForReadingAtPath(path).get());
}

std::string lipSyncTextForName(const std::string& name)
{
    auto path = platform::mainBundle().pathForResourceOfTypeInDirectory(name, "LIP", kLipSyncFolder);
    if (!path) {
        noteNoLipSyncFile(name, "no file " + name + ".LIP");
        return {};
    }
    // The movie names the file: a link in the folder may not lead it out.
    const std::string folder = platform::stringByDeletingLastPathComponent(*path);
    std::unique_ptr<platform::FileHandle> file = platform::FileHandle::fileHandleForReadingInsideFolder(*path, folder);
    if (!file) {
        noteNoLipSyncFile(name, name + ".LIP is no regular file inside the folder");
        return {};
    }
    return textOfFile(file.get());
}

} // namespace bridge
