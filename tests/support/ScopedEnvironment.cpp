/*
 * Remembers a variable's earlier value before overwriting it, and restores or unsets it at the
 * end.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <utility>

namespace test_support {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : m_name(std::move(name))
{
    // Copied before setenv, which may invalidate the pointer. An empty value still counts as set.
    if (const char* previous = std::getenv(m_name.c_str()))
        m_previous = previous;
    ::setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_previous)
        ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

} // namespace test_support
