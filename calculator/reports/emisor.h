#pragma once
// The issuer: the firm or professional that signs the documents. One record per user, kept in
// the settings store as JSON under "cx_emp_" + the user's identity, read by every document when
// it is built, so unsaved edits of the card never reach a document.
#include <cstdint>
#include <optional>
#include <string>

namespace cx {
class Calculadora;
}

namespace cx::report {

struct Emisor {
    std::string nombre;       // firm name (required)
    std::string profesional;  // professional's name (required)
    std::string titulo;
    std::string email;
    std::string telefono;
    std::string web;
    std::string ciudad;
    std::string logo;  // data address ("data:image/png;base64,…") or empty
    std::int64_t ts = 0;
    bool esPropia = false;  // a record with a name is stored
};

// The product's placeholder identity when the shell hands over no e-mail (a setting).
inline constexpr const char* CLAVE_IDENTIDAD_PREDETERMINADA = "cx_identidad_predeterminada";

// "cx_emp_" + the user's e-mail in lower case, else the placeholder identity, else "default".
std::string claveEmisor(const Calculadora& calc);
// The stored record; none when there is none or it cannot be read.
std::optional<Emisor> emisorGuardado(const Calculadora& calc);
// The record when it exists and has a name (esPropia), else every field empty.
Emisor getEmpresaEfectiva(const Calculadora& calc);

// Trims every field and stores the record; the message of the alert when the name or the
// professional is missing (nothing is stored then).
std::optional<std::string> guardarEmisor(Calculadora& calc, Emisor e);
void borrarEmisor(Calculadora& calc);

// Footer line of plain-text documents: name, professional, e-mail, telephone (non-empty ones,
// " · "); empty for the neutral identity.
std::string cxEmisorTxt(const Emisor& e);
// Credit for the Word footer: name and professional in bold, escaped; empty when neutral.
std::string cxEmisorHTML(const Emisor& e);
// "Email: …" · "Tel.: …", escaped; empty when neutral.
std::string cxEmisorContactoHTML(const Emisor& e);

// The largest logo accepted, in bytes of the picture file.
inline constexpr std::size_t LOGO_MAX_BYTES = 2 * 1024 * 1024;

}  // namespace cx::report
