#pragma once
// The report documents as data: which modules they carry and in what order, the inclusion rule
// of the export selection, the titles, and the frame a renderer wraps around the sections.
#include <set>
#include <string>
#include <vector>

#include "calculator/core/project_file.h"
#include "calculator/reports/document.h"
#include "calculator/reports/emisor.h"

namespace cx::report {

// A module of the export selection, in its fixed order, with its label and document titles
// (empty: that document has no section for it).
struct ModuloInforme {
    const char* clave;
    const char* seleccion;
    const char* tituloImpresion;
    const char* tituloPrevia;
};
const std::vector<ModuloInforme>& CX_MOD_ORDER();

// The key of the complete export.
inline constexpr const char* CLAVE_TODO = "all";

// Module keys the user left out of one complete export; empty: everything.
using Exclusion = std::set<std::string>;

// Whether a section enters the document asked for: a single-module document carries only its
// own sections, the complete one (`all`) every section the selection did not leave out.
bool cxInc(const std::string& seccion, const std::string& pedido, const Exclusion& excluidas);

// "Memoria de Cálculo Completa" / "Informe Completo" for `all`, the module's title, else "Cálculo".
std::string tituloDocumento(Target target, const std::string& clave);

// Module keys in the order each document writes its sections.
const std::vector<std::string>& ordenImpresion();
const std::vector<std::string>& ordenPrevia();
const std::vector<std::string>& ordenWord();

// The product's own contact and assets, all settings with these defaults.
struct Producto {
    std::string version;           // the build's version
    std::string contactoEmail;     // cx_contacto_email
    std::string contactoWeb;       // cx_contacto_web
    std::string contactoTelefono;  // cx_contacto_telefono
    std::string mensajeria;        // cx_contacto_mensajeria (a messaging address; no chip when empty)
    std::string profesional;       // cx_contacto_profesional
};
Producto productoDe(const Calculadora& calc);
// The build's version ("0.1.0").
std::string versionProducto();

// A document ready to render: its frame and the sections that passed the inclusion rule.
struct Documento {
    Target target = Target::Print;
    std::string clave;          // module key or `all`
    std::string titulo;         // title of the key
    std::string tituloVentana;  // issuer's name + " — " + title, or the title alone
    ProjData proyecto;
    Emisor emisor;
    Producto producto;
    std::vector<Section> secciones;
};

// Every section the modules declare for the target (a module may give sections under another
// key, as the report panel gives the executive summary `resumen`), read now, kept when they pass
// the inclusion rule, in the document's order.
Documento armarDocumento(
    const Calculadora& calc, Target target, const std::string& clave, const Exclusion& excluidas = {});

}  // namespace cx::report
