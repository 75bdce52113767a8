#pragma once
// Short ways to declare the plain blocks of a form (a banner, a titled card) and its common fields
// (a result box, a number input, a choice).
#include <string>
#include <utility>
#include <vector>

#include "calculator/core/form.h"

namespace cx {

inline BlockDecl bannerBloque(const std::string& texto)
{
    BlockDecl b;
    b.kind = BlockDecl::Kind::Banner;
    b.title = texto;
    return b;
}

// A card with its title, the symbol before it and an optional note under it.
inline BlockDecl tarjeta(const std::string& titulo, const std::string& marcador, const std::string& nota = "")
{
    BlockDecl b;
    b.title = titulo;
    b.marker = marcador;
    b.hint = nota;
    return b;
}

// A result box: its caption and the unit under the value.
inline FieldDecl resultado(const std::string& id, const std::string& etiqueta = "", const std::string& unidad = "")
{
    return FieldDecl{.id = id, .label = etiqueta, .kind = FieldKind::Result, .unit = unidad};
}

// A number input: its initial text, the step of its arrows, its minimum and a note under it.
inline FieldDecl numero(const std::string& id, const std::string& etiqueta, const std::string& inicial, double paso = 0,
    double minimo = -1e300, const std::string& nota = "")
{
    return FieldDecl{.id = id,
        .label = etiqueta,
        .kind = FieldKind::Number,
        .initial = inicial,
        .hint = nota,
        .step = paso,
        .min = minimo};
}

// A choice among options, with the key chosen at first.
inline FieldDecl eleccion(
    const std::string& id, const std::string& etiqueta, const std::string& inicial, std::vector<Option> opciones)
{
    return FieldDecl{
        .id = id, .label = etiqueta, .kind = FieldKind::Choice, .initial = inicial, .options = std::move(opciones)};
}

}  // namespace cx
