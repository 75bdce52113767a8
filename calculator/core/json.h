#pragma once
// JSON with member order kept, as the product's files are read and written.
#include <nlohmann/json.hpp>

namespace cx {
using Json = nlohmann::ordered_json;
}
