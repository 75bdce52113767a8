#pragma once
// Widgets of the treatment-plant sub-tab: the memoria as selectable plain text, and the
// submission checklist with its tick boxes, counter and progress bar. They draw the fields the
// plant writes and forward the user's ticks.
#include <QFrame>
#include <QWidget>
#include <vector>

#include "calculator/core/calculadora.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace cx::ui {

// Registers the custom widget kinds of the treatment plant.
void registerPtasWidgets();

// The chosen technology: its name in bold, the description, the typical efficiencies and the
// energy note in green (by gravity) or red (needs electric energy).
class PtasInfoTecnologia : public QFrame {
    Q_OBJECT
public:
    explicit PtasInfoTecnologia(Calculadora& calc, QWidget* parent = nullptr);
    ~PtasInfoTecnologia() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refrescar();
    Calculadora& m_calc;
    QLabel* m_texto = nullptr;
    int m_token = 0;
};

// The memoria in a fixed-width font, read only but selectable (Ctrl+A, Ctrl+C).
class PtasMemoria : public QFrame {
    Q_OBJECT
public:
    explicit PtasMemoria(Calculadora& calc, QWidget* parent = nullptr);
    ~PtasMemoria() override;

private:
    void refrescar();
    Calculadora& m_calc;
    QPlainTextEdit* m_texto = nullptr;
    int m_token = 0;
};

// The width of the ticked share, red below 50 %, amber below 80 %, green from 80 %.
class PtasBarra : public QWidget {
    Q_OBJECT
public:
    explicit PtasBarra(QWidget* parent = nullptr);
    void mostrar(int pct, Level nivel);
    int pct() const { return m_pct; }
    QSize sizeHint() const override { return {200, 10}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_pct = 0;
    Level m_nivel = Level::None;
};

class PtasChecklist : public QWidget {
    Q_OBJECT
public:
    explicit PtasChecklist(Calculadora& calc, QWidget* parent = nullptr);
    ~PtasChecklist() override;

private:
    void refrescar();
    Calculadora& m_calc;
    std::vector<std::pair<std::string, QCheckBox*>> m_casillas;
    QLabel* m_contador = nullptr;
    PtasBarra* m_barra = nullptr;
    int m_token = 0;
};

}  // namespace cx::ui
