#pragma once
// What a user types into a number field: a decimal comma is a decimal point ("88,98" is 88.98,
// never 88) and a unit may follow the number ("20 mca"). Text that is not such a number, numbers
// that overflow ("1e999") and absurd magnitudes (beyond a thousand million, "1e308") are no
// number at all: never truncated, never infinite.
#include <optional>
#include <string>

namespace cx {

std::optional<double> parseTypedInput(const std::string& text);

}  // namespace cx
