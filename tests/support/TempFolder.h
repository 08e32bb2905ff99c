#pragma once
// A folder of the test's own under the temporary directory ($TMPDIR, else
// /tmp), with a unique name that starts with PREFIX, removed with all it
// holds when the object goes. A folder that cannot be made throws: no test
// can go on without it.

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "gg-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string string() const { return m_path.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace test_support
