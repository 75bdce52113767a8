#pragma once
// A standard of the library: its record as "normas.json" keeps it, the categories with their
// colours, the four built-in samples and the identifiers of new entries.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"

namespace cx::normas {

struct Norma {
    std::string id;
    std::string titulo;
    std::string numero;
    std::string categoria;
    std::string descripcion;  // optional: written only when not empty
    std::string fecha;        // ISO date-time of the last addition or edit
    std::string archivo;      // absolute path of the entry's own copy of the PDF; empty when none
    std::string texto;        // the PDF's extracted text (key words for samples, empty for team entries)
    bool ejemplo = false;     // built-in sample
    std::string url;          // team entries only: address of the published PDF
    bool central = false;     // team entry published by an administrator
};

// The record of an entry with the members in this order; optional members only when set.
Json aJson(const Norma& n);
// Lenient: a member missing or of another type reads as empty; false when `j` is no object.
bool deJson(const Json& j, Norma& out);
// The whole catalog as "normas.json" holds it (two-space indentation).
std::string catalogoATexto(const std::vector<Norma>& normas);

struct Categoria {
    const char* nombre;
    const char* color;  // #rrggbb
};
// The categories in the order the chips and the dialog show them.
inline constexpr std::array<Categoria, 7> CATEGORIAS = {{
    {"Agua Potable", "#0080e0"},
    {"Alcantarillado", "#8b5cf6"},
    {"Aguas Lluvias", "#06b6d4"},
    {"Gas", "#f59e0b"},
    {"Incendio", "#ef4444"},
    {"Calidad / Ensayos", "#0d7a3a"},
    {"General", "#64748b"},
}};
inline constexpr const char* COLOR_TODAS = "#1565c0";
// Any other category is drawn in the colour of "General".
const char* colorCategoria(const std::string& categoria);

// The four samples a new library starts with (no PDF; their text is a list of key words).
const std::vector<Norma>& normasEjemplo();

// "n_" + milliseconds in base 36 + "_" + a number from 0 to 999999 in base 36.
std::string nuevoIdNorma(std::int64_t ms, std::uint32_t aleatorio);
std::string base36(std::uint64_t value);
// Identifiers that may name a file in the library's folder: letters, digits, "_" and "-" only,
// so a hand-edited catalog can never point a removal outside that folder.
bool idSeguroParaArchivo(const std::string& id);
// Addresses the library opens or downloads: https with a host, nothing else (no plain http, no
// files, no other schemes, no credentials in the address).
bool direccionSegura(const std::string& url);
// "{id}.pdf"
std::string nombreArchivoPdf(const std::string& id);

}  // namespace cx::normas
