#pragma once
// The user's profile and the shell's settings around it: initials and names for the header,
// the profile record in the settings store, the photo as a data address, the platform base
// address with its rules, the administrator role and the administrators' platform actions.
// Plain C++ on the core's services, so it is tested without a window.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "common/services.h"

namespace cx::shell {

inline constexpr const char* PERFIL_KEY = "cx_perfil";
inline constexpr const char* ES_ADMIN_KEY = "cx_es_admin";
inline constexpr const char* API_BASE_KEY = "cx_api_base";

// ── profile ──

struct Perfil {
    std::string nombre, email, telefono, empresa, region, cargo;
    std::string foto;  // "data:image/…;base64,…" or empty
    bool operator==(const Perfil&) const = default;
};

// The stored profile; a missing or unreadable value, or a field that is not a text, is empty.
Perfil leerPerfil(const SettingsStore& settings);
Perfil perfilDesdeTexto(const std::string& text);
std::string perfilATexto(const Perfil& p);
// False when the store refused the write (the previous profile stays).
bool guardarPerfil(SettingsStore& settings, const Perfil& p);

// Up to two upper-case letters from the name, else the e-mail, else "U".
std::string iniciales(const std::string& nombre, const std::string& email);
std::string nombreVisible(const Perfil& p);  // the name, else "Usuario"
std::string nombreAutor(const Perfil& p);    // the name, else the e-mail, else "Alguien"
// Trimmed and lower-cased, as the role and the administrator lists compare it.
std::string emailNormalizado(const std::string& email);
// Something @ something . something, without blanks.
bool emailValido(const std::string& email);

// ── photo ──

// Largest photo file accepted. The profile lives in the settings file and travels with the
// organizer's presence and error reports, so a camera original is refused, not shrunk.
inline constexpr std::size_t FOTO_MAX_BYTES = 1024 * 1024;
inline constexpr const char* FOTO_DEMASIADO_GRANDE =
    "La foto pesa más de 1 MB. Elija una imagen más liviana (por ejemplo, un recorte de 400 × 400).";
inline constexpr const char* FOTO_NO_IMAGEN = "El archivo elegido no es una imagen PNG, JPEG o WebP.";

// "image/png" for .png, "image/webp" for .webp, "image/jpeg" for anything else.
std::string fotoMime(const std::string& path);
// The data address of a photo read as base64; an error text when it is too large or is not
// a PNG, JPEG or WebP image.
Result<std::string> fotoDataUrl(const std::string& path, const std::string& base64);
// The base64 content of a stored photo, when the value is a data address of one of the three
// image types; nothing for anything else (the initials are shown instead).
std::optional<std::string> fotoBase64(const std::string& dataUrl);

// ── platform base address ──

// The address used when none is stored: this build talks to no platform until one is set.
inline constexpr const char* API_BASE_DEFAULT = "";

// Trimmed, without trailing slashes.
std::string normalizarBase(const std::string& typed);
// Refusal text, or nothing when the normalised address may be used: https://host[:port][/path],
// or plain http:// only to this machine (localhost, 127.x.x.x, [::1]); no user, password,
// query or fragment. An empty text is accepted and means "back to the default".
std::optional<std::string> motivoBaseInvalida(const std::string& normalized);
// The stored address normalised, or the default.
std::string baseEnVigor(const SettingsStore& settings);
// Validates and stores the typed address (removing it when empty). On refusal the stored
// value is untouched and the error is the message for the user.
Result<std::string> guardarBase(SettingsStore& settings, const std::string& typed);

// ── administrator role ──

// Addresses that are always administrators: part of the installation (build setting
// CX_ADMIN_EMAILS, comma separated), normalised.
const std::vector<std::string>& administradoresConfigurados();
bool esAdminConfigurado(const std::string& email, const std::vector<std::string>& configurados);
// A display hint only: it unlocks screens, never an action (the platform checks the key).
bool esAdministrador(const SettingsStore& settings, const std::vector<std::string>& configurados);
std::string rolTexto(bool admin);  // "Administrador" or "Usuario"

// "/api/calculadora/rol?email=" + the normalised e-mail, percent-encoded.
std::string rutaRol(const std::string& email);
std::string percentEncode(const std::string& text);

// Asks the platform for the role of an e-mail and keeps the answer under cx_es_admin. Only
// the answer of the latest request counts, and none once the refresher is gone.
class RoleRefresher {
public:
    using Done = std::function<void(bool admin)>;
    RoleRefresher(PlatformApi& platform, SettingsStore& settings);
    ~RoleRefresher();
    RoleRefresher(const RoleRefresher&) = delete;
    RoleRefresher& operator=(const RoleRefresher&) = delete;

    // Empty e-mail: not an administrator, nothing asked. A success stores "1" or "0"; an
    // error status, no connection or an answer without a yes/no `admin` leaves the stored role.
    void refresh(const std::string& email, Done done = {});

private:
    PlatformApi& m_platform;
    SettingsStore& m_settings;
    std::shared_ptr<unsigned> m_latest;
};

// ── administrators' platform actions ──

// Where the publication key lives (the system keychain in the program).
class PublishKeyStore {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    virtual ~PublishKeyStore() = default;
    virtual void read(std::function<void(std::optional<std::string>)> done) = 0;
    virtual void write(const std::string& key, Done done) = 0;
    virtual void remove(Done done) = 0;
};

inline constexpr const char* FALTA_CLAVE = "Falta la clave de publicación.";
inline constexpr const char* RESPUESTA_INVALIDA = "Respuesta inválida.";

struct AdminEntry {
    std::string email;
    std::string nombre;
};

// {secret, then the action's fields}.
Json cuerpoAccion(const std::string& secret, const Json& fields);
// The failure text shown for a failed request.
std::string errorAccion(const std::string& requestError);
// Entries of an answer {ok, admins: [{email, nombre}]}; entries without an e-mail are skipped.
std::vector<AdminEntry> leerAdmins(const Json& answer);

// The three actions of the administrators card. Every answer arrives once, through the
// callback, and never after this object is gone.
class PlatformActions {
public:
    PlatformActions(PlatformApi& platform, PublishKeyStore& keys);
    ~PlatformActions();
    PlatformActions(const PlatformActions&) = delete;
    PlatformActions& operator=(const PlatformActions&) = delete;

    // POST /api/calculadora/publicar with the key and the fields; the JSON answer or a failure.
    void run(const Json& fields, std::function<void(const Result<Json>&)> done);
    void listar(std::function<void(const Result<std::vector<AdminEntry>>&)> done);
    // Success, or the platform's error, or "No se pudo agregar." / "No se pudo quitar.".
    void agregar(const std::string& email, const std::string& nombre, std::function<void(const Result<bool>&)> done);
    void quitar(const std::string& email, std::function<void(const Result<bool>&)> done);

private:
    void simple(const Json& fields, const char* fallback, std::function<void(const Result<bool>&)> done);
    PlatformApi& m_platform;
    PublishKeyStore& m_keys;
    std::shared_ptr<bool> m_alive;
};

}  // namespace cx::shell
