/*
 * Builds the bundle's folder tree on disk and writes or removes files in its resources.
 */
#include "tests/support/TempBundle.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test_support {

// m_path is derived from m_folder, which must therefore stay declared before it.
TempBundle::TempBundle() : m_path((m_folder / "Rhyme Rockets.app").string())
{
    std::filesystem::create_directories(resourcesPath());
}

std::string TempBundle::addResource(const std::string& name, const platform::Bytes& bytes) const
{
    std::string file = resourcesPath() + "/" + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file);
    return file;
}

// An absent container is no error: remove then just returns false.
void TempBundle::removeContainer() const { std::filesystem::remove(containerPath()); }

} // namespace test_support
