#pragma once
// What a user typed into the number inputs of a panel, read one way by every module: a decimal
// comma is a decimal point and a unit may follow (parseTypedInput). An empty input is a value not
// given, and the module applies its own default. Text that is no number ("abc", "1e999", "nan")
// is refused: the first such input is named in the toast «"N° de usuarios" no es un número
// válido» and the module stops, so nothing is computed from it, neither as 0 nor as a default.
#include <initializer_list>
#include <optional>
#include <string>

namespace cx {

class Calculadora;

// «"{nombre}" no es un número válido»
std::string textoNoEsNumero(const std::string& nombre);

class LecturaEntradas {
public:
    explicit LecturaEntradas(Calculadora& calc) : m_calc(calc) {}

    // The number typed into input `id`; nothing when it is empty or refused.
    std::optional<double> numero(const std::string& id);
    // A number typed where there is no field of its own (a cell of a row list), with the name the
    // panel shows for it.
    std::optional<double> numero(const std::string& texto, const std::string& nombre);

    // False once an input held text that is no number; its toast has been shown.
    bool validas() const { return m_validas; }
    // The toast of the first refused input, empty while every input is valid.
    const std::string& aviso() const { return m_aviso; }

private:
    Calculadora& m_calc;
    bool m_validas = true;
    std::string m_aviso;
};

// The label an input shows on its panel, without a trailing colon or required mark; the id when it
// has none.
std::string etiquetaCampo(const Calculadora& calc, const std::string& id);

// A result that overflows is no result: when any value is not finite the toast asks to review the
// data and the answer is false, so no verdict is written over a "—".
bool resultadosFinitos(Calculadora& calc, std::initializer_list<double> valores);

}  // namespace cx
