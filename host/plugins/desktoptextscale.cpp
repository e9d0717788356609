// Kept free of Qt headers: glib's headers use names that Qt defines as macros.
#include "plugins/desktoptextscale.h"

#include <dlfcn.h>
#include <gio/gio.h>

namespace qv::host {
namespace {

// GIO is opened when the setting is first read, not linked: its libraries (and theirs) would otherwise be
// loaded and bound before the program's first line, on the way to the first frame. The keychain's own
// library loads it too, on the keychain's thread, so by the time this runs it is usually there already.
struct Gio {
    decltype(&g_settings_schema_source_get_default) schemaSourceDefault = nullptr;
    decltype(&g_settings_schema_source_lookup) schemaLookup = nullptr;
    decltype(&g_settings_schema_has_key) schemaHasKey = nullptr;
    decltype(&g_settings_schema_unref) schemaUnref = nullptr;
    decltype(&g_settings_new) settingsNew = nullptr;
    decltype(&g_settings_get_double) getDouble = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;

    bool complete() const
    {
        return schemaSourceDefault && schemaLookup && schemaHasKey && schemaUnref && settingsNew && getDouble &&
               objectUnref;
    }
};

template<typename Function>
void resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

const Gio *gio()
{
    static const Gio loaded = [] {
        Gio symbols;
        // Kept open for the process's life; GObject comes with it.
        void *library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return symbols;
        resolve(library, "g_settings_schema_source_get_default", symbols.schemaSourceDefault);
        resolve(library, "g_settings_schema_source_lookup", symbols.schemaLookup);
        resolve(library, "g_settings_schema_has_key", symbols.schemaHasKey);
        resolve(library, "g_settings_schema_unref", symbols.schemaUnref);
        resolve(library, "g_settings_new", symbols.settingsNew);
        resolve(library, "g_settings_get_double", symbols.getDouble);
        resolve(library, "g_object_unref", symbols.objectUnref);
        return symbols;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

} // namespace

double desktopTextScale()
{
    constexpr const char *schemaId = "org.gnome.desktop.interface";
    constexpr const char *key = "text-scaling-factor";
    // Without GIO there are no desktop settings to read.
    const Gio *g = gio();
    if (!g)
        return 1.0;
    // Asking GSettings for a schema or key that is not installed aborts the process: look first.
    GSettingsSchemaSource *source = g->schemaSourceDefault();
    if (!source)
        return 1.0;
    GSettingsSchema *schema = g->schemaLookup(source, schemaId, TRUE);
    if (!schema)
        return 1.0;
    const bool hasKey = g->schemaHasKey(schema, key);
    g->schemaUnref(schema);
    if (!hasKey)
        return 1.0;
    GSettings *settings = g->settingsNew(schemaId);
    const double factor = g->getDouble(settings, key);
    g->objectUnref(settings);
    // The desktop's own range; anything else is a broken setting.
    return factor >= 0.5 && factor <= 3.0 ? factor : 1.0;
}

} // namespace qv::host
