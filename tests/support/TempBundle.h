#pragma once
// An application bundle laid out for one test in a folder of its own (its
// name has a blank, as the installed bundle's folder may), removed afterwards.

#include "platform/Types.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace test_support {

class TempBundle {
public:
    // An empty bundle: Contents/Resources with nothing in it.
    TempBundle();

    const std::string& path() const { return m_path; }
    std::string resourcesPath() const { return m_path + "/Contents/Resources"; }
    // Writes Contents/Resources/NAME with BYTES; returns its path.
    std::string addResource(const std::string& name, const platform::Bytes& bytes) const;

    // The content container, Contents/Resources/glyphgrove.bin.
    std::string containerPath() const { return resourcesPath() + "/glyphgrove.bin"; }
    void writeContainer(const platform::Bytes& bytes) const { addResource("glyphgrove.bin", bytes); }
    void removeContainer() const;

private:
    TempFolder m_folder {"gg-bundle"};
    std::string m_path;
};

} // namespace test_support
