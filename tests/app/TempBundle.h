#pragma once
// A bundle folder laid out for one test, removed afterwards.

#include "platform/Types.h"

#include <string>

namespace app_test {

class TempBundle {
public:
    // An empty bundle: Contents/Resources with nothing in it.
    TempBundle();
    ~TempBundle();
    TempBundle(const TempBundle&) = delete;
    TempBundle& operator=(const TempBundle&) = delete;

    const std::string& path() const { return m_path; }
    std::string resourcesPath() const { return m_path + "/Contents/Resources"; }
    // Writes Contents/Resources/NAME with BYTES; returns its path.
    std::string addResource(const std::string& name, const platform::Bytes& bytes) const;

private:
    std::string m_path;
};

} // namespace app_test
