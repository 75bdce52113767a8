#pragma once
#include <QMainWindow>

#include "calculator/core/calculadora.h"
#include "calculator/ui/calculator_view.h"

namespace cx {

// The only window of the program: "Calculadora Caudalix", 1280 × 800, at least 1024 × 640,
// centred on the screen where it opens.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Calculadora& calc, const ui::Theme& theme, QWidget* parent = nullptr);
    ui::CalculatorView* calculatorView() const { return m_view; }
    void applyTheme(const ui::Theme& theme);

private:
    ui::CalculatorView* m_view;
};

} // namespace cx
