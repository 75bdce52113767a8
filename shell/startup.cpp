/*
 * Fetches the shared catalog in the background and stores a normalized copy in the settings;
 * `settings` is captured by reference, so it must outlive the pending request.
 */
#include "startup.h"

namespace cx::shell {

void fetchSharedCatalog(PlatformApi& platform, SettingsStore& settings)
{
    platform.get("/api/calculadora/catalogo", [&settings](const Result<Json>& r) {
        if (!r.ok())
            return;
        const Json& a = r.value();
        const bool arts = a.contains("artefactos") && a["artefactos"].is_array();
        const bool mats = a.contains("materiales") && a["materiales"].is_array();
        // An error or an answer without either list keeps the stored catalog unchanged.
        if (!arts && !mats)
            return;
        const Json doc = {{"artefactos", arts ? a["artefactos"] : Json::array()},
            {"materiales", mats ? a["materiales"] : Json::array()}};
        settings.set("cx_catalogo", doc.dump());
    });
}

}  // namespace cx::shell
