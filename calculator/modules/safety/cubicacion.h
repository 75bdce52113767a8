#pragma once
// Cubicación: the project's bill of materials, grouped by category. Items generated from what the
// other modules computed (pipes with 10 % waste, fixtures, meter, pump, tanks, fire-fighting
// elements and estimated fittings) and items the designer types; a new generation rebuilds the
// generated items and keeps the typed ones. The list lives in `calc.cubicacion` as the project
// file keeps it.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::cubicacion {

struct Item {
    std::string grupo, desc, ref, unidad;
    double cantidad = 0;
    std::string obs;
    bool manual = false;
    // A generated item whose quantity the user changed in the list: a new generation keeps the
    // quantity instead of the one computed again.
    bool editado = false;
};

const std::vector<std::string>& GRUPOS();
// Unit values with their texts ("m", "m (metro lineal)").
const std::vector<std::pair<std::string, std::string>>& UNIDADES();

// A record of the project file read leniently (a member of the wrong type reads as missing).
Item leerItem(const Json& registro);
Json registroItem(const Item& item);
std::vector<Item> leerItems(const Json& lista);

// A quantity taken to two decimals, an exact half upward (72.745 → 72.75).
double dosDecimales(double v);

// The generated items of what the other modules show now, in the order of the take-off.
std::vector<Item> generarAuto(Calculadora& calc);
// The new list: the generated items, then the typed ones; a generated item the user had edited
// in the list (same group, description and reference) keeps its quantity.
std::vector<Item> regenerar(const std::vector<Item>& actual, const std::vector<Item>& nuevos);

// The list's rows grouped by category in order of first appearance: positions in the list.
std::vector<std::size_t> ordenPorGrupo(const std::vector<Item>& items);

void cubicAutoGenerar(Calculadora& calc);
void cubicConfirmAdd(Calculadora& calc);
void cubicEditItem(Calculadora& calc, std::size_t i);
void cubicDeleteItem(Calculadora& calc, std::size_t i);
void cubicUpdateCantidad(Calculadora& calc, std::size_t i, const std::string& texto);

inline constexpr const char* TOPIC = "cubicacion.items";

ModuleDecl cubicacionModule();

}  // namespace cx::cubicacion
