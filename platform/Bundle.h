#pragma once
// The application bundle: <bundle>/Contents/{MacOS,Resources,PlugIns,Frameworks}.

#include <optional>
#include <string>

namespace platform {

class Bundle {
public:
    virtual ~Bundle() = default;
    virtual std::string bundlePath() const = 0;
    // The path of resource NAME.TYPE in Contents/Resources, or none when there
    // is no such regular file.
    virtual std::optional<std::string> pathForResourceOfType(const std::string& name,
        const std::string& type) const = 0;
    // The same inside the folder DIRECTORY of Contents/Resources. A name that
    // would lead out of that folder finds nothing.
    virtual std::optional<std::string> pathForResourceOfTypeInDirectory(const std::string& name,
        const std::string& type, const std::string& directory) const = 0;
};

// A bundle that is a folder on disk.
class DirectoryBundle final : public Bundle {
public:
    explicit DirectoryBundle(std::string bundlePath) : m_bundlePath(std::move(bundlePath)) { }
    std::string bundlePath() const override { return m_bundlePath; }
    std::optional<std::string> pathForResourceOfType(const std::string& name, const std::string& type) const override;
    std::optional<std::string> pathForResourceOfTypeInDirectory(const std::string& name, const std::string& type,
        const std::string& directory) const override;

private:
    std::string m_bundlePath;
};

// The bundle that holds an executable at <bundle>/Contents/MacOS/<name>; for
// an executable outside a bundle, the folder that holds it.
std::string bundlePathForExecutable(const std::string& executablePath);

} // namespace platform
