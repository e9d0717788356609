// Kept free of Qt headers: glib's headers use names that Qt defines as macros.
#include "plugins/desktoptextscale.h"

#include <gio/gio.h>

namespace qv::host {

double desktopTextScale()
{
    constexpr const char *schemaId = "org.gnome.desktop.interface";
    constexpr const char *key = "text-scaling-factor";
    // Asking GSettings for a schema or key that is not installed aborts the process: look first.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return 1.0;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return 1.0;
    const bool hasKey = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return 1.0;
    GSettings *settings = g_settings_new(schemaId);
    const double factor = g_settings_get_double(settings, key);
    g_object_unref(settings);
    // The desktop's own range; anything else is a broken setting.
    return factor >= 0.5 && factor <= 3.0 ? factor : 1.0;
}

} // namespace qv::host
