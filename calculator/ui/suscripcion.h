#pragma once
// A widget's subscription to the calculator's topics, dropped with the widget that holds it.
#include <functional>
#include <string>

#include "calculator/core/calculadora.h"

namespace cx {

class Suscripcion {
public:
    Suscripcion(Calculadora& calc, std::function<void(const std::string&)> f) : m_calc(calc)
    {
        m_token = calc.subscribe(std::move(f));
    }
    ~Suscripcion() { m_calc.unsubscribe(m_token); }
    Suscripcion(const Suscripcion&) = delete;
    Suscripcion& operator=(const Suscripcion&) = delete;

private:
    Calculadora& m_calc;
    int m_token = 0;
};

}  // namespace cx
