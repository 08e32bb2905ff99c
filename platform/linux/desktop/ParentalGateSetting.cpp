/*
 * Reads one boolean from GSettings and falls back to true, so a missing schema or key leaves the
 * gate on. findSchema() hands its caller a schema reference, which parentalGateEnabled() releases
 * after reading.
 */
#include "platform/linux/desktop/ParentalGateSetting.h"

#include <gio/gio.h>

namespace platform::linux_desktop {

namespace {

GSettingsSchema* findSchema(const std::string& schemaId, const std::string& bundleSchemaDir)
{
    GSettingsSchemaSource* system = g_settings_schema_source_get_default();
    if (system) {
        // TRUE searches the parent sources as well; the bundle's source is made without a parent.
        if (GSettingsSchema* schema = g_settings_schema_source_lookup(system, schemaId.c_str(), TRUE))
            return schema;
    }
    // g_settings_new() would abort the process on a schema it cannot find.
    GSettingsSchemaSource* bundle
        = g_settings_schema_source_new_from_directory(bundleSchemaDir.c_str(), nullptr, TRUE, nullptr);
    if (!bundle)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(bundle, schemaId.c_str(), FALSE);
    // The schema found holds what it needs, so the source can be released first.
    g_settings_schema_source_unref(bundle);
    return schema;
}

} // namespace

bool parentalGateEnabled(const std::string& schemaId, const std::string& bundleSchemaDir)
{
    GSettingsSchema* schema = findSchema(schemaId, bundleSchemaDir);
    if (!schema)
        return true;
    bool enabled = true;
    // Reading a key that the schema lacks would abort the process, and an installed schema found
    // first may lack it.
    if (g_settings_schema_has_key(schema, kParentalGateKey)) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        enabled = g_settings_get_boolean(settings, kParentalGateKey) != FALSE;
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return enabled;
}

} // namespace platform::linux_desktop
