/*
 * Builds report documents as data, using a fixed module table and three key orders, one per
 * target. armarDocumento fills the frame (title, project, issuer and product contact). It then
 * collects the sections of each available module that has a report function. A section is kept
 * when its key is in the target's order and passes cxInc, and the kept sections are sorted by that
 * order. Each table is a function-local static, built on first call and returned by reference.
 */
#include "informe.h"

#include <algorithm>

#include "calculator/core/calculadora.h"
#include "calculator/reports/word.h"

namespace cx::report {

// Each entry holds the key, the selection label, the print title and the preview title. An empty
// title makes tituloDocumento fall back to "Cálculo", as it does for resumen and peas in print.
const std::vector<ModuloInforme>& CX_MOD_ORDER()
{
    static const std::vector<ModuloInforme> orden = {
        {"resumen", "Resumen ejecutivo", "", "Resumen Ejecutivo"},
        {"peas", "Agua potable (PEAS)", "", "PEAS — Planta Elevadora AS"},
        {"alluvias", "Aguas lluvias", "Aguas Lluvias", "Aguas Lluvias"},
        {"acs", "Agua caliente (ACS)", "Calentador ACS", "Calentador ACS"},
        {"solar", "Termo solar (SST)", "Termo Solar SST", "Termo Solar SST"},
        {"arranque", "Arranque / empalme", "Arranque AP", "Arranque AP"},
        {"gastos", "Gastos / caudales", "Gastos por Artefacto", "Gastos Artefactos"},
        {"medidor", "Medidor (MAP)", "Medidor MAP", "Medidor MAP"},
        {"perdidas", "Pérdidas de carga", "P.Carga L.Equiv.", "P.Carga L.Equiv."},
        {"cinetico", "Energía cinética", "P.Carga M.Cinético", "P.Carga M.Cinético"},
        {"ueh", "Unidades equivalentes (UEH)", "UEH / Colectores AS", "UEH / Colectores"},
        {"fosa", "Fosa séptica / infiltración", "Fosa Séptica", "Fosa Séptica"},
        {"humedal", "Humedal construido", "Humedal Depurador", "Humedal"},
        {"estanque", "Estanque de acumulación", "Estanque AP", "Estanque AP"},
        {"bomba", "Bombeo / EEAP", "Bomba AP", "Bomba AP"},
        {"rci", "Red de incendio (RCI)", "Red Contra Incendio", "Red Contra Incendio"},
        {"nch2485", "NCh 2485", "Verificación NCh 2485", "Verificación NCh 2485"},
        {"cubicacion", "Cubicación de materiales", "Cubicación de Materiales", "Cubicación"},
    };
    return orden;
}

namespace {

// The public networks print a document of their own and are never part of the complete memoria.
bool documentoPropio(const std::string& seccion)
{
    // These two keys are also absent from ordenPrevia and ordenWord, so only print documents can
    // carry their sections.
    return seccion == "redap" || seccion == "alcant";
}

}  // namespace

bool cxInc(const std::string& seccion, const std::string& pedido, const Exclusion& excluidas)
{
    // A single-module request ignores the exclusion set: pedido "fosa" keeps the "fosa" sections
    // even if "fosa" was excluded.
    if (pedido != CLAVE_TODO)
        return seccion == pedido;
    return !excluidas.contains(seccion) && !documentoPropio(seccion);
}

std::string tituloDocumento(Target target, const std::string& clave)
{
    // The public networks have fixed titles for every target. Other keys use the module table:
    // Preview reads the preview title, and any other target reads the print title.
    if (clave == CLAVE_TODO)
        return target == Target::Preview ? "Informe Completo" : "Memoria de Cálculo Completa";
    if (clave == "redap")
        return "Agua Potable — Redes Públicas (NCh 691:2015)";
    if (clave == "alcant")
        return "Alcantarillado Autolavado (NCh 1105:2019)";
    for (const ModuloInforme& m : CX_MOD_ORDER()) {
        if (clave != m.clave)
            continue;
        const char* t = target == Target::Preview ? m.tituloPrevia : m.tituloImpresion;
        return *t ? t : "Cálculo";
    }
    return "Cálculo";
}

const std::vector<std::string>& ordenImpresion()
{
    // Print has no place for resumen or peas, so armarDocumento drops their sections from print
    // documents. redap and alcant come last.
    static const std::vector<std::string> orden = {"alluvias", "acs", "solar", "arranque", "gastos", "medidor",
        "perdidas", "cinetico", "ueh", "fosa", "humedal", "estanque", "bomba", "rci", "nch2485", "cubicacion", "redap",
        "alcant"};
    return orden;
}

const std::vector<std::string>& ordenWord()
{
    static const std::vector<std::string> orden = {"resumen", "peas", "alluvias", "acs", "solar", "arranque", "gastos",
        "medidor", "perdidas", "cinetico", "ueh", "fosa", "humedal", "estanque", "bomba", "rci", "nch2485",
        "cubicacion"};
    return orden;
}

const std::vector<std::string>& ordenPrevia()
{
    static const std::vector<std::string> orden = {"resumen", "peas", "alluvias", "acs", "solar", "arranque", "gastos",
        "medidor", "perdidas", "cinetico", "ueh", "fosa", "humedal", "estanque", "bomba", "rci", "nch2485",
        "cubicacion"};
    return orden;
}

std::string versionProducto()
{
    return CX_VERSION;
}

Producto productoDe(const Calculadora& calc)
{
    // Each setting falls back to its default when there is no settings store, the key is unset or
    // the stored value is empty.
    auto ajuste = [&](const char* clave, const char* porDefecto) {
        if (!calc.services().settings)
            return std::string(porDefecto);
        auto v = calc.services().settings->get(clave);
        return v && !v->empty() ? *v : std::string(porDefecto);
    };
    Producto p;
    p.version = versionProducto();
    p.contactoEmail = ajuste("cx_contacto_email", "contacto@caudalix.cl");
    p.contactoWeb = ajuste("cx_contacto_web", "www.caudalix.cl");
    p.contactoTelefono = ajuste("cx_contacto_telefono", "");
    p.mensajeria = ajuste("cx_contacto_mensajeria", "");
    p.profesional = ajuste("cx_contacto_profesional", "Equipo Caudalix");
    return p;
}

Documento armarDocumento(const Calculadora& calc, Target target, const std::string& clave, const Exclusion& excluidas)
{
    Documento d;
    d.target = target;
    d.clave = clave;
    // Word titles come from tituloWord's own table, which differs for some keys (perdidas,
    // cinetico).
    d.titulo = target == Target::Word ? tituloWord(clave) : tituloDocumento(target, clave);
    d.proyecto = getProjData(calc);
    d.emisor = getEmpresaEfectiva(calc);
    d.producto = productoDe(calc);
    // The issuer's name prefixes the window title only when the issuer is the user's own.
    d.tituloVentana = d.emisor.esPropia ? d.emisor.nombre + " — " + d.titulo : d.titulo;

    const std::vector<std::string>& orden = target == Target::Preview ? ordenPrevia()
        : target == Target::Word                                      ? ordenWord()
                                                                      : ordenImpresion();
    // A key missing from the order maps to orden.size(). The filter below uses this value to drop
    // the section.
    auto posicion = [&](const std::string& k) {
        return static_cast<std::size_t>(std::find(orden.begin(), orden.end(), k) - orden.begin());
    };
    for (const ModuleDecl& m : calc.modules()) {
        if (!m.available || !m.report)
            continue;
        // Each section is checked on its own key, not the module's, and is moved out of the
        // returned list. For Target::Word, a "redap" section maps to position 18, which equals the
        // size, so it is dropped.
        for (Section& s : m.report(calc, target))
            if (posicion(s.key) < orden.size() && cxInc(s.key, clave, excluidas))
                d.secciones.push_back(std::move(s));
    }
    // The sort is stable, so sections that share a key keep the order in which the modules gave
    // them.
    std::stable_sort(d.secciones.begin(), d.secciones.end(),
        [&](const Section& a, const Section& b) { return posicion(a.key) < posicion(b.key); });
    return d;
}

}  // namespace cx::report
