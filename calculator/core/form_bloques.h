#pragma once
// Short ways to declare the plain blocks of a form: a banner and a titled card.
#include <string>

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

}  // namespace cx
