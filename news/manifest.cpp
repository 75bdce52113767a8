/*
 * Reads the update manifest and returns the installer it offers for one platform, when that
 * version is newer than the running one.
 */
#include "manifest.h"

#include "common/json.h"
#include "common/json_read.h"
#include "feed.h"

namespace cx::news {

Result<std::optional<Actualizacion>> leerManifiesto(
    const std::string& texto, const std::string& plataforma, const std::string& actual)
{
    using R = Result<std::optional<Actualizacion>>;
    const Json doc = parseJson(texto);
    const Json* version = memberOf(doc, "version");
    if (!version || !version->is_string())
        return R::failure("El manifiesto de actualizaciones no se puede leer.");
    Actualizacion a;
    a.actual = actual;
    a.version = version->get<std::string>();
    // A version that is not newer succeeds with nothing before the platform is looked at. A
    // manifest without this platform therefore fails only when it offers a newer version.
    if (!esMasNueva(a.version, actual))
        return R::success(std::nullopt);
    a.notas = memberText(doc, "notes");
    a.fecha = memberText(doc, "pub_date");
    const Json* plataformas = memberOf(doc, "platforms");
    const Json* p = plataformas ? memberOf(*plataformas, plataforma.c_str()) : nullptr;
    if (!p || !p->is_object())
        return R::failure("La actualización no trae instalador para este sistema.");
    a.url = memberText(*p, "url");
    a.firma = memberText(*p, "signature");
    // An empty address or signature is treated like a missing platform entry.
    if (a.url.empty() || a.firma.empty())
        return R::failure("La actualización no trae instalador para este sistema.");
    return R::success(a);
}

}  // namespace cx::news
