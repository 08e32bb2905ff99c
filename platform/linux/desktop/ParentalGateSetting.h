#pragma once
// The parental gate's setting: the boolean key "parental-gate" of the
// application's GSettings schema (its id is the application id), so that
// `gsettings set` and a system-wide dconf default turn it off.

#include <string>

namespace platform::linux_desktop {

inline constexpr const char* kParentalGateKey = "parental-gate";

// The setting as it stands. The schema is looked up in the system's schema
// folders, then in BUNDLE_SCHEMA_DIR (the bundle's compiled copy, which a run
// from the build tree has alone). Without the schema anywhere the gate is on.
bool parentalGateEnabled(const std::string& schemaId, const std::string& bundleSchemaDir);

} // namespace platform::linux_desktop
