/*
 * Handles the user's profile and the settings tied to it. The profile round-trips through JSON
 * text in the settings store, and initials and display names are derived from it. A chosen photo
 * is checked and carried as a data URL, and a typed platform address is checked, then stored or
 * removed. The administrator role combines a build-time email list, a stored flag and a platform
 * query. RoleRefresher and PlatformActions call the platform asynchronously, and their callbacks
 * hold only weak references, so answers arriving after destruction or a newer request are dropped.
 */
#include "perfil.h"

#include <algorithm>
#include <cctype>

#include "common/format.h"
#include "host/host_commands.h"
#include "platform/platform_client.h"

#ifndef CX_ADMIN_EMAILS
#define CX_ADMIN_EMAILS ""
#endif

namespace cx::shell {

// ── profile ──

Perfil perfilDesdeTexto(const std::string& text)
{
    Perfil p;
    const Json j = parseJson(text);
    // Text that is not a JSON object gives an all-empty profile; a missing or non-string field
    // keeps its empty default, so a partly filled profile still loads.
    if (!j.is_object())
        return p;
    auto field = [&j](const char* key, std::string& out) {
        if (auto it = j.find(key); it != j.end() && it->is_string())
            out = it->get<std::string>();
    };
    field("nombre", p.nombre);
    field("email", p.email);
    field("telefono", p.telefono);
    field("empresa", p.empresa);
    field("region", p.region);
    field("cargo", p.cargo);
    field("foto", p.foto);
    return p;
}

std::string perfilATexto(const Perfil& p)
{
    // The keys match those perfilDesdeTexto reads, so a saved profile reads back field for field;
    // ensure_ascii false keeps accented letters as UTF-8.
    const Json j = {{"nombre", p.nombre}, {"email", p.email}, {"telefono", p.telefono}, {"empresa", p.empresa},
        {"region", p.region}, {"cargo", p.cargo}, {"foto", p.foto}};
    // Texts that are not valid UTF-8 are replaced rather than refused: the profile is typed.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Perfil leerPerfil(const SettingsStore& settings)
{
    const std::optional<std::string> stored = settings.get(PERFIL_KEY);
    return stored ? perfilDesdeTexto(*stored) : Perfil{};
}

bool guardarPerfil(SettingsStore& settings, const Perfil& p)
{
    return settings.set(PERFIL_KEY, perfilATexto(p));
}

namespace {

// Length of the UTF-8 sequence starting with this byte (1 for stray bytes).
std::size_t seqLength(unsigned char c)
{
    // Lead bytes F0–F4 start four-byte sequences, E0–EF three and C2–DF two; continuation bytes
    // and other leads count as one, so the caller steps one byte.
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    if (c >= 0xE0)
        return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    return 1;
}

bool isBlankAt(const std::string& s, std::size_t i, std::size_t& len)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // len tells the caller how many bytes the blank spans, so a two-byte no-break space is skipped
    // whole.
    len = 1;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
        return true;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
        len = 2;  // no-break space
        return true;
    }
    return false;
}

// The first character of a piece, upper-cased: ASCII and the Latin-1 letters of Spanish and
// its neighbours (á → Á, ñ → Ñ); anything else as it is.
std::string upperFirst(const std::string& piece)
{
    const auto c = static_cast<unsigned char>(piece[0]);
    if (c < 0x80)
        return std::string(1, static_cast<char>(std::toupper(c)));
    // iniciales passes only non-empty pieces. Clamping to the piece's size keeps a truncated
    // sequence inside it, and subtracting 0x20 from a C3-led second byte gives the capital.
    const std::size_t n = std::min(seqLength(c), piece.size());
    std::string out = piece.substr(0, n);
    if (n == 2 && c == 0xC3) {
        const auto d = static_cast<unsigned char>(out[1]);
        if (d >= 0xA0 && d <= 0xBE && d != 0xB7)  // U+00E0..U+00FE except ÷
            out[1] = static_cast<char>(d - 0x20);
    }
    return out;
}

}  // namespace

std::string iniciales(const std::string& nombre, const std::string& email)
{
    std::string source = trim(nombre);
    if (source.empty())
        source = trim(email);
    std::vector<std::string> pieces;
    std::string current;
    for (std::size_t i = 0; i < source.size();) {
        std::size_t len = 1;
        if (isBlankAt(source, i, len) || source[i] == '@' || source[i] == '.') {
            if (!current.empty())
                pieces.push_back(current);
            current.clear();
        } else {
            current += source[i];
        }
        i += len;
    }
    if (!current.empty())
        pieces.push_back(current);
    std::string out;
    for (std::size_t i = 0; i < pieces.size() && i < 2; ++i)
        out += upperFirst(pieces[i]);
    return out.empty() ? std::string("U") : out;
}

std::string nombreVisible(const Perfil& p)
{
    const std::string n = trim(p.nombre);
    return n.empty() ? std::string("Usuario") : n;
}

std::string nombreAutor(const Perfil& p)
{
    // Unlike nombreVisible, the email is tried before the generic "Alguien".
    if (const std::string n = trim(p.nombre); !n.empty())
        return n;
    if (const std::string e = trim(p.email); !e.empty())
        return e;
    return "Alguien";
}

std::string emailNormalizado(const std::string& email)
{
    return toLowerAscii(trim(email));
}

bool emailValido(const std::string& email)
{
    // Any whitespace rejects the address, as does a missing, leading or repeated @.
    for (unsigned char c : email)
        if (std::isspace(c))
            return false;
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
        return false;
    const std::string domain = email.substr(at + 1);
    // A dot with something on either side.
    for (std::size_t i = 1; i + 1 < domain.size(); ++i)
        if (domain[i] == '.')
            return true;
    return false;
}

// ── photo ──

std::string fotoMime(const std::string& path)
{
    // Only the last path segment is searched for a dot, and the extension is compared in lower
    // case; anything other than png or webp, or no extension, gives image/jpeg.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : toLowerAscii(name.substr(dot + 1));
    if (ext == "png")
        return "image/png";
    if (ext == "webp")
        return "image/webp";
    return "image/jpeg";
}

namespace {

bool looksLikeImage(const std::string& bytes)
{
    // Each check first ensures the bytes are long enough; the WEBP mark is checked at offset 8,
    // after the four-byte RIFF tag and a four-byte field.
    auto starts = [&bytes](std::size_t at, const char* magic, std::size_t n) {
        return bytes.size() >= at + n && bytes.compare(at, n, magic, n) == 0;
    };
    return starts(0, "\x89PNG\r\n\x1a\n", 8) || starts(0, "\xFF\xD8\xFF", 3)
        || (starts(0, "RIFF", 4) && starts(8, "WEBP", 4));
}

const char* const FOTO_MIMES[] = {"image/png", "image/jpeg", "image/webp"};

}  // namespace

Result<std::string> fotoDataUrl(const std::string& path, const std::string& base64)
{
    // Checks run in order: decoding, size against FOTO_MAX_BYTES, then the leading signature. The
    // MIME type comes from the path's extension, not the bytes, and the caller's base64 text is
    // used unchanged.
    const Result<std::string> bytes = base64Decode(base64);
    if (!bytes)
        return Result<std::string>::failure(FOTO_NO_IMAGEN);
    if (bytes.value().size() > FOTO_MAX_BYTES)
        return Result<std::string>::failure(FOTO_DEMASIADO_GRANDE);
    if (!looksLikeImage(bytes.value()))
        return Result<std::string>::failure(FOTO_NO_IMAGEN);
    return Result<std::string>::success("data:" + fotoMime(path) + ";base64," + base64);
}

std::optional<std::string> fotoBase64(const std::string& dataUrl)
{
    for (const char* mime : FOTO_MIMES) {
        const std::string prefix = std::string("data:") + mime + ";base64,";
        // The strict size test rejects a prefix with nothing after it; only the three MIME types
        // fotoMime produces are recognized.
        if (dataUrl.size() > prefix.size() && dataUrl.compare(0, prefix.size(), prefix) == 0)
            return dataUrl.substr(prefix.size());
    }
    return std::nullopt;
}

// ── platform base address ──

std::string normalizarBase(const std::string& typed)
{
    std::string s = trim(typed);
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

namespace {

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8 written as four decimal numbers.
    int parts = 0;
    // Parts are read left to right: each needs one to three digits worth at most 255, the first
    // must be 127, and there must be exactly four, so "127.1" and a trailing dot both fail.
    std::size_t i = 0;
    while (i <= host.size()) {
        std::size_t j = i;
        while (j < host.size() && std::isdigit(static_cast<unsigned char>(host[j])))
            ++j;
        if (j == i || j - i > 3 || std::stoi(host.substr(i, j - i)) > 255)
            return false;
        if (parts == 0 && host.substr(i, j - i) != "127")
            return false;
        ++parts;
        if (j == host.size())
            break;
        if (host[j] != '.')
            return false;
        i = j + 1;
    }
    return parts == 4;
}

bool validHostName(const std::string& host)
{
    // A bracketed host passes when its inside is non-empty and holds only hex digits, colons and
    // dots.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        for (std::size_t i = 1; i + 1 < host.size(); ++i) {
            const auto c = static_cast<unsigned char>(host[i]);
            if (!std::isxdigit(c) && c != ':' && c != '.')
                return false;
        }
        return host.size() > 2;
    }
    // Otherwise the name may not be empty, start with a dot or dash, end with a dash or hold two
    // dots in a row; bytes from 0x80 up pass unchecked.
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '-')
        return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c >= 0x80)
            continue;  // international domain names
        if (!std::isalnum(c) && c != '-' && c != '.')
            return false;
        if (c == '.' && i + 1 < host.size() && host[i + 1] == '.')
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> motivoBaseInvalida(const std::string& base)
{
    // An empty base passes; guardarBase then removes the stored value so the default applies.
    if (base.empty())
        return std::nullopt;
    for (unsigned char c : base)
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '\\' || c == '"' || c == '<' || c == '>')
            return "La dirección contiene espacios u otros caracteres no permitidos.";
    // The first failing check's message is returned. The scheme is matched on a lowered copy, but
    // the rest is cut from the original text.
    const std::string lower = toLowerAscii(base);
    const bool https = lower.rfind("https://", 0) == 0;
    const bool http = lower.rfind("http://", 0) == 0;
    if (!https && !http)
        return "La dirección debe comenzar con https://.";
    const std::string rest = base.substr(https ? 8 : 7);
    if (rest.find_first_of("?#") != std::string::npos)
        return "La dirección no puede llevar consulta (?) ni fragmento (#).";
    const std::string authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string::npos)
        return "La dirección no puede llevar usuario ni contraseña.";
    std::string host = authority;
    // The port follows the last ":" outside an IPv6 address in brackets.
    const std::size_t close = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
        host = authority.substr(0, colon);
        const std::string port = authority.substr(colon + 1);
        bool digits = !port.empty() && port.size() <= 5;
        for (unsigned char c : port)
            digits = digits && std::isdigit(c);
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
            return "El puerto de la dirección no es válido.";
    }
    host = toLowerAscii(host);
    if (!validHostName(host))
        return "Falta el nombre del servidor o no es válido.";
    if (http && !isLoopbackHost(host))
        return "La dirección debe comenzar con https://. Solo se acepta http:// para este equipo "
               "(localhost o 127.0.0.1), en pruebas locales.";
    return std::nullopt;
}

std::string baseEnVigor(const SettingsStore& settings)
{
    const std::optional<std::string> stored = settings.get(API_BASE_KEY);
    // The stored value is normalized again; a missing or blank one gives API_BASE_DEFAULT.
    const std::string base = stored ? normalizarBase(*stored) : std::string();
    return base.empty() ? std::string(API_BASE_DEFAULT) : base;
}

Result<std::string> guardarBase(SettingsStore& settings, const std::string& typed)
{
    const std::string base = normalizarBase(typed);
    if (const auto why = motivoBaseInvalida(base))
        return Result<std::string>::failure(*why + " Se mantiene la dirección anterior.");
    // A cleared field removes the key rather than storing empty text; the normalized base is
    // returned so the caller shows what was kept.
    const bool stored = base.empty() ? settings.remove(API_BASE_KEY) : settings.set(API_BASE_KEY, base);
    if (!stored)
        return Result<std::string>::failure("No se pudo guardar la dirección. Se mantiene la anterior.");
    return Result<std::string>::success(base);
}

// ── administrator role ──

const std::vector<std::string>& administradoresConfigurados()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        const std::string all = CX_ADMIN_EMAILS;
        std::size_t from = 0;
        while (from <= all.size()) {
            const std::size_t comma = std::min(all.find(',', from), all.size());
            const std::string e = emailNormalizado(all.substr(from, comma - from));
            if (!e.empty())
                out.push_back(e);
            from = comma + 1;
        }
        return out;
    }();
    return list;
}

bool esAdminConfigurado(const std::string& email, const std::vector<std::string>& configurados)
{
    // Both sides are normalized, so case and padding differences do not matter; a blank email is
    // never an administrator.
    const std::string e = emailNormalizado(email);
    if (e.empty())
        return false;
    for (const std::string& c : configurados)
        if (emailNormalizado(c) == e)
            return true;
    return false;
}

bool esAdministrador(const SettingsStore& settings, const std::vector<std::string>& configurados)
{
    // The stored flag is the last answer RoleRefresher saved; a listed email makes the user an
    // administrator even without it.
    return esAdminConfigurado(leerPerfil(settings).email, configurados)
        || settings.get(ES_ADMIN_KEY).value_or("0") == "1";
}

std::string rolTexto(bool admin)
{
    return admin ? "Administrador" : "Usuario";
}

std::string percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Letters, digits and -._~ pass; every other byte, each byte of a multi-byte UTF-8
        // character included, becomes %XX in upper-case hex: "@" gives "%40".
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string rutaRol(const std::string& email)
{
    return "/api/calculadora/rol?email=" + percentEncode(emailNormalizado(email));
}

RoleRefresher::RoleRefresher(PlatformApi& platform, SettingsStore& settings)
    : m_platform(platform), m_settings(settings), m_latest(std::make_shared<unsigned>(0))
{
}

RoleRefresher::~RoleRefresher()
{
    // Answers still on their way find the counter gone and are dropped.
    m_latest.reset();
}

void RoleRefresher::refresh(const std::string& email, Done done)
{
    // Each call takes a fresh number, and only the callback whose number still matches the counter
    // acts, so a late older answer cannot overwrite a newer one.
    const unsigned mine = ++*m_latest;
    const std::string e = emailNormalizado(email);
    // A blank email clears the flag at once and reports false without asking the platform.
    if (e.empty()) {
        m_settings.set(ES_ADMIN_KEY, "0");
        if (done)
            done(false);
        return;
    }
    std::weak_ptr<unsigned> latest = m_latest;
    // The raw settings pointer is used only after the counter lock succeeds, that is, while this
    // refresher still exists.
    SettingsStore* settings = &m_settings;
    m_platform.get(rutaRol(e), [latest, mine, settings, done](const Result<Json>& r) {
        const auto current = latest.lock();
        if (!current || *current != mine)
            return;  // a newer request (or none) speaks for the profile now
        if (r.ok() && r.value().contains("admin") && r.value()["admin"].is_boolean()) {
            const bool admin = r.value()["admin"].get<bool>();
            settings->set(ES_ADMIN_KEY, admin ? "1" : "0");
            if (done)
                done(admin);
            return;
        }
        // A failed request or an answer without a boolean "admin" keeps the stored flag and
        // reports it.
        if (done)
            done(settings->get(ES_ADMIN_KEY).value_or("0") == "1");
    });
}

// ── administrators' platform actions ──

namespace {

bool okTrue(const Json& a)
{
    // Only a boolean true under "ok" counts; a missing key or any other type does not.
    if (!a.is_object())
        return false;
    const auto it = a.find("ok");
    return it != a.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> errorText(const Json& a)
{
    if (!a.is_object())
        return std::nullopt;
    const auto it = a.find("error");
    if (it == a.end() || !it->is_string() || it->get<std::string>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

Json cuerpoAccion(const std::string& secret, const Json& fields)
{
    // The secret goes in first and any field named "secret" is skipped, so caller fields cannot
    // replace the key; non-object fields add nothing.
    Json body = {{"secret", secret}};
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "secret")
                body[it.key()] = it.value();
    return body;
}

std::string errorAccion(const std::string& requestError)
{
    // Answer parse failures become RESPUESTA_INVALIDA and an empty error becomes PLATFORM_OFFLINE;
    // other texts pass through.
    if (requestError == platform_messages::kNotJson || requestError == platform_messages::kNotObject)
        return RESPUESTA_INVALIDA;
    return requestError.empty() ? std::string(PLATFORM_OFFLINE) : requestError;
}

std::vector<AdminEntry> leerAdmins(const Json& answer)
{
    std::vector<AdminEntry> out;
    // Without ok true the list is empty; entries lacking a string email, or with a blank one, are
    // skipped, and a missing name stays empty.
    if (!okTrue(answer))
        return out;
    const auto list = answer.find("admins");
    if (list == answer.end() || !list->is_array())
        return out;
    for (const Json& a : *list) {
        if (!a.is_object() || !a.contains("email") || !a["email"].is_string())
            continue;
        AdminEntry e;
        e.email = a["email"].get<std::string>();
        if (a.contains("nombre") && a["nombre"].is_string())
            e.nombre = a["nombre"].get<std::string>();
        if (!trim(e.email).empty())
            out.push_back(std::move(e));
    }
    return out;
}

// The destructor sets m_alive false; callbacks hold it weakly and check that it both exists and is
// still true.
PlatformActions::PlatformActions(PlatformApi& platform, PublishKeyStore& keys)
    : m_platform(platform), m_keys(keys), m_alive(std::make_shared<bool>(true))
{
}

PlatformActions::~PlatformActions()
{
    *m_alive = false;
}

void PlatformActions::run(const Json& fields, std::function<void(const Result<Json>&)> done)
{
    std::weak_ptr<bool> alive = m_alive;
    m_keys.read([this, alive, fields, done](std::optional<std::string> key) {
        // this is used only after this check passes, so a callback arriving after destruction does
        // nothing.
        if (alive.expired() || !*alive.lock())
            return;
        if (!key || trim(*key).empty()) {
            done(Result<Json>::failure(FALTA_CLAVE));
            return;
        }
        // The body carries the key: the client sends it over https only and never logs it.
        m_platform.post(
            "/api/calculadora/publicar", cuerpoAccion(*key, fields), true, [alive, done](const Result<Json>& r) {
                if (alive.expired() || !*alive.lock())
                    return;
                // Errors are translated by errorAccion; a successful answer passes on as is, even
                // with ok false, for the caller to read.
                done(r.ok() ? r : Result<Json>::failure(errorAccion(r.error())));
            });
    });
}

void PlatformActions::listar(std::function<void(const Result<std::vector<AdminEntry>>&)> done)
{
    using R = Result<std::vector<AdminEntry>>;
    run({{"accion", "admin_listar"}}, [done](const Result<Json>& r) {
        if (!r.ok()) {
            done(R::failure(r.error()));
            return;
        }
        // A refusal the platform explains (a wrong key) is shown, not taken for an empty list.
        const Json& a = r.value();
        // Only an error text with ok not true is a failure; ok true without a list gives an empty
        // list.
        if (const auto error = errorText(a); error && !okTrue(a)) {
            done(R::failure(*error));
            return;
        }
        done(R::success(leerAdmins(a)));
    });
}

void PlatformActions::simple(const Json& fields, const char* fallback, std::function<void(const Result<bool>&)> done)
{
    std::string fb = fallback;
    run(fields, [done, fb](const Result<Json>& r) {
        if (!r.ok()) {
            done(Result<bool>::failure(r.error()));
            return;
        }
        if (okTrue(r.value())) {
            done(Result<bool>::success(true));
            return;
        }
        // A refusal without an error text gets the action's own fallback message.
        done(Result<bool>::failure(errorText(r.value()).value_or(fb)));
    });
}

void PlatformActions::agregar(
    const std::string& email, const std::string& nombre, std::function<void(const Result<bool>&)> done)
{
    simple({{"accion", "admin_agregar"}, {"email", email}, {"nombre", nombre}}, "No se pudo agregar.", std::move(done));
}

void PlatformActions::quitar(const std::string& email, std::function<void(const Result<bool>&)> done)
{
    simple({{"accion", "admin_quitar"}, {"email", email}}, "No se pudo quitar.", std::move(done));
}

}  // namespace cx::shell
