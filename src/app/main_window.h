#pragma once
#include <QMainWindow>

#include "shell/shell_window.h"

namespace cx {

// The only window of the program: "Calculadora Caudalix", 1280 × 800, at least 1024 × 640,
// centred on the screen where it opens. It holds the shell.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    void setShell(shell::ShellWindow* shell);
    shell::ShellWindow* shell() const { return m_shell; }
    ui::CalculatorView* calculatorView() const { return m_shell ? m_shell->calculatorView() : nullptr; }

private:
    shell::ShellWindow* m_shell = nullptr;
};

}  // namespace cx
