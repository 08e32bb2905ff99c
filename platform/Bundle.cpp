/*
 * Looks up resources inside a bundle folder on disk and works out which folder an executable
 * belongs to. Both lookups check the caller's components before joining them to the bundle path,
 * then let existingFile decide. A refused component and an absent file both give none.
 */
#include "platform/Bundle.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// One path component that stays where it is put: not empty, no separator, no
// NUL, not "." or "..".
bool isPlainComponent(const std::string& text)
{
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos
        && text.find('\0') == std::string::npos;
}

std::optional<std::string> existingFile(const std::filesystem::path& path)
{
    // With an error code the query does not throw: a path that cannot be examined counts as no
    // file.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        return path.string();
    return std::nullopt;
}

} // namespace

std::optional<std::string> DirectoryBundle::pathForResourceOfType(const std::string& name,
    const std::string& type) const
{
    std::string file = name + "." + type;
    // The name is checked by itself too, because an empty one with type "png" would pass as
    // ".png". Checking the joined file catches a separator in the type.
    if (!isPlainComponent(name) || !isPlainComponent(file))
        return std::nullopt;
    return existingFile(std::filesystem::path(m_bundlePath) / "Contents" / "Resources" / file);
}

std::optional<std::string> DirectoryBundle::pathForResourceOfTypeInDirectory(const std::string& name,
    const std::string& type, const std::string& directory) const
{
    std::string file = name + "." + type;
    if (!isPlainComponent(name) || !isPlainComponent(file) || !isPlainComponent(directory))
        return std::nullopt;
    return existingFile(std::filesystem::path(m_bundlePath) / "Contents" / "Resources" / directory / file);
}

std::string bundlePathForExecutable(const std::string& executablePath)
{
    std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
    if (folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents")
        return folder.parent_path().parent_path().string();
    return folder.string();
}

} // namespace platform
