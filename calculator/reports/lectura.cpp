/*
 * Reads field texts for report sections. Results and inputs come straight from the field store,
 * with a placeholder or the caller's default when the text is missing or empty. Choices are mapped
 * back to option labels through the modules' field declarations. Catalog pages are read from
 * settings under a key derived from the maker's name.
 */
#include "lectura.h"

#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::report {

namespace {

// For every module it collects all field declarations and returns the first match, so the first
// module that declares an id wins. Each call rescans until found.
const FieldDecl* declaracion(const Calculadora& calc, const std::string& id)
{
    for (const ModuleDecl& m : calc.modules()) {
        std::vector<const FieldDecl*> campos;
        collectFields(m.blocks, campos);
        for (const FieldDecl* f : campos)
            if (f->id == id)
                return f;
    }
    return nullptr;
}

}  // namespace

std::string texto(const Calculadora& calc, const std::string& id)
{
    const Field* f = calc.fields().find(id);
    // A missing field and an empty field both give NOT_COMPUTED.
    return f && !f->text.empty() ? f->text : std::string(NOT_COMPUTED);
}

std::string valor(const Calculadora& calc, const std::string& id, const std::string& siVacio)
{
    const Field* f = calc.fields().find(id);
    return f && !f->text.empty() ? f->text : siVacio;
}

std::string eleccion(const Calculadora& calc, const std::string& id)
{
    const Field* f = calc.fields().find(id);
    if (!f || f->text.empty())
        return NOT_COMPUTED;
    // A value that matches no declared option, or an id with no declaration, is returned as
    // stored.
    if (const FieldDecl* d = declaracion(calc, id))
        for (const Option& o : d->options)
            if (o.value == f->text)
                return o.text;
    return f->text;
}

bool calculado(const Calculadora& calc, const std::string& id)
{
    const Field* f = calc.fields().find(id);
    // A stored NOT_COMPUTED text counts as not computed, just like a field that was never filled.
    return f && !f->text.empty() && f->text != NOT_COMPUTED;
}

std::string claveCatalogo(const std::string& fabricante)
{
    std::string clave = "cx_catalogo_web_";
    // Non-ASCII input is handled per byte, so "Ñ" becomes "__". For example, "Maker 2.0" gives
    // "cx_catalogo_web_maker_2_0".
    for (unsigned char c : fabricante) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        clave += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? static_cast<char>(c) : '_';
    }
    return clave;
}

std::string direccionCatalogo(const Calculadora& calc, const std::string& fabricante, const std::string& porDefecto)
{
    // An empty stored page counts as unset.
    if (const SettingsStore* s = calc.services().settings)
        if (auto v = s->get(claveCatalogo(fabricante)); v && !v->empty())
            return *v;
    return porDefecto;
}

}  // namespace cx::report
