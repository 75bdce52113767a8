#include "entradas.h"

#include <cmath>

#include "calculadora.h"
#include "common/format.h"
#include "common/typed_input.h"

namespace cx {

std::string textoNoEsNumero(const std::string& nombre)
{
    return "\"" + nombre + "\" no es un número válido";
}

std::optional<double> LecturaEntradas::numero(const std::string& id)
{
    return numero(m_calc.fields().text(id), etiquetaCampo(m_calc, id));
}

std::optional<double> LecturaEntradas::numero(const std::string& texto, const std::string& nombre)
{
    if (trim(texto).empty())
        return std::nullopt;
    if (auto v = parseTypedInput(texto))
        return v;
    // Only the first refused input is named: the user corrects one thing at a time.
    if (m_validas) {
        m_aviso = textoNoEsNumero(nombre);
        m_calc.showToast(m_aviso);
    }
    m_validas = false;
    return std::nullopt;
}

std::string etiquetaCampo(const Calculadora& calc, const std::string& id)
{
    const FieldDecl* f = calc.fieldDecl(id);
    std::string label = f ? trim(f->label) : std::string();
    // "Diámetro existente:" and "QI Agua Fría (L/min) *" are named without the colon or the mark
    // of a required input.
    while (!label.empty() && (label.back() == ':' || label.back() == '*'))
        label = trim(label.substr(0, label.size() - 1));
    return label.empty() ? id : label;
}

bool resultadosFinitos(Calculadora& calc, std::initializer_list<double> valores)
{
    for (double v : valores)
        if (!std::isfinite(v)) {
            calc.showToast("⚠ Los datos ingresados dan un resultado fuera de rango; revíselos");
            return false;
        }
    return true;
}

}  // namespace cx
