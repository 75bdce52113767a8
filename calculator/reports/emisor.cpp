/*
 * Stores, reads and formats the issuer record. The record lives as JSON in the settings store
 * under the key from claveEmisor, so reading, saving and removing all reach the same entry for a
 * given identity. emisorGuardado parses that entry. getEmpresaEfectiva turns a missing or nameless
 * record into an empty Emisor with esPropia false. The three formatting functions return empty
 * text for that neutral record. guardarEmisor trims and validates the fields before writing and
 * stamps ts from the clock service.
 */
#include "emisor.h"

#include <cctype>

#include "calculator/core/calculadora.h"
#include "calculator/reports/escape.h"
#include "common/json.h"
#include "common/json_read.h"

namespace cx::report {

namespace {

std::string minusculas(std::string s)
{
    // Byte by byte: the cast to unsigned char keeps bytes above 0x7F from reaching tolower as
    // negative values.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string recortar(const std::string& s)
{
    // Only space, tab, CR and LF count as blank, so "  a b \n" gives "a b" and an all-blank string
    // gives "".
    const auto inicio = s.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos)
        return "";
    const auto fin = s.find_last_not_of(" \t\r\n");
    return s.substr(inicio, fin - inicio + 1);
}

// Empty parts are skipped, so no separator is doubled: {"X", "", "y@z"} with " · " gives "X ·
// y@z".
std::string unidos(std::initializer_list<std::string> partes, const char* sep)
{
    std::string out;
    for (const std::string& p : partes) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += sep;
        out += p;
    }
    return out;
}

}  // namespace

std::string claveEmisor(const Calculadora& calc)
{
    std::string id = minusculas(recortar(calc.userEmail()));
    if (id.empty() && calc.services().settings)
        id = minusculas(recortar(calc.services().settings->get(CLAVE_IDENTIDAD_PREDETERMINADA).value_or("")));
    return "cx_emp_" + (id.empty() ? std::string("default") : id);
}

std::optional<Emisor> emisorGuardado(const Calculadora& calc)
{
    if (!calc.services().settings)
        return std::nullopt;
    // A missing entry, text that does not parse to a JSON object, or no settings store all give
    // nullopt.
    const auto texto = calc.services().settings->get(claveEmisor(calc));
    if (!texto)
        return std::nullopt;
    const Json j = parseJson(*texto);
    if (!j.is_object())
        return std::nullopt;
    Emisor e;
    e.nombre = memberText(j, "nombre");
    e.profesional = memberText(j, "profesional");
    e.titulo = memberText(j, "titulo");
    e.email = memberText(j, "email");
    e.telefono = memberText(j, "telefono");
    e.web = memberText(j, "web");
    e.ciudad = memberText(j, "ciudad");
    e.logo = memberText(j, "logo");
    // Only a picture given as a data address is a logo; anything else is no logo.
    if (e.logo.rfind("data:image/", 0) != 0)
        e.logo.clear();
    e.ts = static_cast<std::int64_t>(memberNumber(j, "ts"));
    return e;
}

Emisor getEmpresaEfectiva(const Calculadora& calc)
{
    auto e = emisorGuardado(calc);
    // A record whose name is blank after trimming counts as no record.
    if (!e || recortar(e->nombre).empty())
        return Emisor{};
    e->esPropia = true;
    return *e;
}

std::optional<std::string> guardarEmisor(Calculadora& calc, Emisor e)
{
    // The logo is not trimmed, only the text fields.
    for (std::string* s : {&e.nombre, &e.profesional, &e.titulo, &e.email, &e.telefono, &e.web, &e.ciudad})
        *s = recortar(*s);
    // The name is checked before the professional; on either message nothing is written.
    if (e.nombre.empty())
        return std::string("Ingrese el nombre de su empresa.");
    if (e.profesional.empty())
        return std::string("Ingrese el nombre del profesional.");
    if (!calc.services().settings)
        return std::string("No se pudo guardar la identidad.");
    Json j = Json::object();
    j["nombre"] = e.nombre;
    j["profesional"] = e.profesional;
    j["titulo"] = e.titulo;
    j["email"] = e.email;
    j["telefono"] = e.telefono;
    j["web"] = e.web;
    j["ciudad"] = e.ciudad;
    j["logo"] = e.logo;
    // Milliseconds from the clock service when one exists, else 0.
    j["ts"] = calc.services().clock ? calc.services().clock->nowMs() : 0;
    // A failed write gives the same message as a missing store; nullopt means the record was
    // stored.
    if (!calc.services().settings->set(claveEmisor(calc), j.dump()))
        return std::string("No se pudo guardar la identidad.");
    return std::nullopt;
}

void borrarEmisor(Calculadora& calc)
{
    if (calc.services().settings)
        calc.services().settings->remove(claveEmisor(calc));
}

std::string cxEmisorTxt(const Emisor& e)
{
    if (!e.esPropia)
        return "";
    return unidos({e.nombre, e.profesional, e.email, e.telefono}, " · ");
}

std::string cxEmisorHTML(const Emisor& e)
{
    if (!e.esPropia)
        return "";
    const std::string s = unidos({e.nombre, e.profesional}, " · ");
    // The name and professional are joined first, then escaped; the bold tag is dropped when both
    // are empty.
    return s.empty() ? "" : "<b>" + escaparHtml(s) + "</b>";
}

std::string cxEmisorContactoHTML(const Emisor& e)
{
    if (!e.esPropia)
        return "";
    // Each part is escaped inside its own label, and unidos drops the empty ones.
    return unidos({e.email.empty() ? "" : "Email: " + escaparHtml(e.email),
                      e.telefono.empty() ? "" : "Tel.: " + escaparHtml(e.telefono)},
        " · ");
}

}  // namespace cx::report
