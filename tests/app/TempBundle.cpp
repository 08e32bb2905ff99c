/*
 * Makes a uniquely named temporary folder with an application bundle inside, and deletes both with
 * the object.
 */
#include "tests/app/TempBundle.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace app_test {

TempBundle::TempBundle()
{
    // Has to be a writable string, because mkdtemp replaces the X characters in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "gg-app-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern + "/Rhyme Rockets.app";
    std::filesystem::create_directories(resourcesPath());
}

TempBundle::~TempBundle()
{
    std::error_code ignored;
    // Removes the parent, which is the temporary folder itself. The error code overload reports
    // failure without throwing from the destructor.
    std::filesystem::remove_all(std::filesystem::path(m_path).parent_path(), ignored);
}

std::string TempBundle::addResource(const std::string& name, const platform::Bytes& bytes) const
{
    std::string file = resourcesPath() + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

} // namespace app_test
