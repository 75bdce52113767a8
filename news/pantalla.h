#pragma once
// What the news screen's version card says, from the feed, the running version, the update the
// host offers and the installation under way. No Qt.
#include <optional>
#include <string>

#include "feed.h"
#include "manifest.h"

namespace cx::news {

struct TarjetaVersion {
    bool disponible = false;
    std::string titulo;     // "¡Versión 1.2.0 disponible!" or "Está al día"
    std::string subtitulo;  // "Su versión: 1.0.0 · Nueva: 1.2.0"
    enum class Accion { Ninguna, Instalando, ActualizarAhora, Descargar } accion = Accion::Ninguna;
    std::string textoAccion;  // the button, or "42% · instalando…"
    std::string nota;         // the line under the card
    bool notaError = false;
};

// `progreso` is the percentage while installing; `fallo` tells that the last installation failed.
TarjetaVersion tarjetaVersion(const Feed& feed, const std::string& actual, const std::optional<Actualizacion>& oferta,
    std::optional<int> progreso, bool fallo);

// The feed's download page when it may be opened: only an https:// address.
std::optional<std::string> paginaDescarga(const Feed& feed);

// Texts of the screen.
inline constexpr const char* SIN_FEED = "No se pudieron cargar las novedades. Revise su conexión.";
inline constexpr const char* BUSCANDO = "Buscando novedades…";
inline constexpr const char* NOTA_INSTALANDO = "Descargando e instalando la actualización. La app se reiniciará sola "
                                               "al terminar. No cierre el programa.";
inline constexpr const char* NOTA_FALLO =
    "No se pudo instalar la actualización. Intente de nuevo o descárguela manualmente.";
// Its middle words are shown in bold.
inline constexpr const char* NOTA_DENTRO_ANTES = "Se descarga e instala ";
inline constexpr const char* NOTA_DENTRO_NEGRITA = "dentro de la app";
inline constexpr const char* NOTA_DENTRO_DESPUES = " y se reinicia sola. No necesita cerrar ni reinstalar nada.";
inline constexpr const char* NOTA_AL_DIA = "Su Calculadora se mantiene al día automáticamente: le avisamos aquí "
                                           "cuando haya una versión nueva.";
inline constexpr const char* SIN_CAMBIOS =
    "Incluye mejoras de rendimiento y correcciones para que la calculadora funcione mejor.";

}  // namespace cx::news
