#pragma once
#include <memory>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx {

// Every module of the registry, in navigation order. Modules not built yet show their
// panel title and a notice that they are not available in this version.
std::vector<ModuleDecl> buildModules();

std::unique_ptr<Calculadora> makeCalculadora(const Services& services);

}  // namespace cx
