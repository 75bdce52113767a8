#pragma once
// Scripts of the headless companion: settings to start with and steps as a user would take them.
#include <map>
#include <string>

#include "calculator/core/calculadora.h"
#include "common/json.h"

namespace cx::headless {

struct Script {
    std::map<std::string, std::string> settings;  // from "pais", "bomba", "flux"
    Json steps = Json::array();
};

bool parseScript(const std::string& text, Script& out, std::string& error);
// Runs every step; false with a message naming the unknown step or field.
bool runSteps(Calculadora& calc, const Script& script, std::string& error);
// {fields, toasts}: every field id → {text, level, visible}, and the toasts in order.
Json report(const Calculadora& calc);

}  // namespace cx::headless
