#pragma once
// Who is told of the failures `Calculadora::guard` catches: the shell's error reports, which
// offer to send them (origin "calculadora"). One listener for the process; none by default.
#include <functional>
#include <string>

namespace cx {

using GuardListener = std::function<void(const std::string& message, const std::string& where)>;
void setGuardListener(GuardListener listener);

}  // namespace cx
