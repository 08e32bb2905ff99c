/*
 * Makes a uniquely named folder and deletes it with its contents on destruction.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace test_support {

namespace {

std::string temporaryDirectory()
{
    const char* set = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return set && *set ? set : "/tmp";
}

} // namespace

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = temporaryDirectory() + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace test_support
