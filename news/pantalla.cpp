/*
 * Turns the feed, the running version, the host's update offer, the installation progress and the
 * last failure into the card's texts and its single action. paginaDescarga decides whether the
 * feed's download address may be offered at all.
 */
#include "pantalla.h"

namespace cx::news {

std::optional<std::string> paginaDescarga(const Feed& feed)
{
    if (feed.downloadUrl.rfind("https://", 0) == 0 && feed.downloadUrl.size() > 8)
        return feed.downloadUrl;
    return std::nullopt;
}

TarjetaVersion tarjetaVersion(const Feed& feed, const std::string& actual, const std::optional<Actualizacion>& oferta,
    std::optional<int> progreso, bool fallo)
{
    TarjetaVersion t;
    // An offer from the host counts as available even when the feed's latestVersion is not above
    // the running one.
    t.disponible = oferta.has_value() || esMasNueva(feed.latestVersion, actual);
    const std::string nueva = oferta ? oferta->version : feed.latestVersion;
    t.titulo = t.disponible ? "¡Versión " + nueva + " disponible!" : "Está al día";
    t.subtitulo = "Su versión: " + actual + (t.disponible ? " · Nueva: " + nueva : "");
    if (!t.disponible) {
        t.nota = NOTA_AL_DIA;
        return t;
    }
    // Progress outranks both the offer and a failure: while installing, the card shows only the
    // percentage and its own note.
    if (progreso) {
        t.accion = TarjetaVersion::Accion::Instalando;
        t.textoAccion = std::to_string(*progreso) + "% · instalando…";
        t.nota = NOTA_INSTALANDO;
        return t;
    }
    if (oferta) {
        t.accion = TarjetaVersion::Accion::ActualizarAhora;
        t.textoAccion = "Actualizar ahora";
    } else if (paginaDescarga(feed)) {
        t.accion = TarjetaVersion::Accion::Descargar;
        t.textoAccion = "Descargar";
    }
    if (fallo) {
        t.nota = NOTA_FALLO;
        t.notaError = true;
    } else if (oferta) {
        t.nota = std::string(NOTA_DENTRO_ANTES) + NOTA_DENTRO_NEGRITA + NOTA_DENTRO_DESPUES;
    }
    return t;
}

}  // namespace cx::news
