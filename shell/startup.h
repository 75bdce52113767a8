#pragma once
// Background start-up work of the shell. Each step fails silently.
#include "common/services.h"

namespace cx::shell {

// GET /api/calculadora/catalogo: when the answer holds a list `artefactos` or `materiales`,
// stores {artefactos, materiales} (a missing list as empty) under `cx_catalogo`, where the
// calculator merges it at its next start. Anything else leaves the stored catalog alone.
void fetchSharedCatalog(PlatformApi& platform, SettingsStore& settings);

}  // namespace cx::shell
