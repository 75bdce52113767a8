#pragma once
// Widgets of the lift-station panel: a monospace box for the well's dimensional scheme and the
// memoria, and the utility's checklist in its two groups with the counter and the progress bar.
// They draw the fields the module writes and forward the user's ticks.
#include <QFrame>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "calculator/core/calculadora.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace cx::ui {

// Registers the custom widget kinds of the lift station.
void registerPeasWidgets();

// A field's text in a framed, selectable monospace box that grows with its lines up to a cap.
class PeasTextoMono : public QFrame {
    Q_OBJECT
public:
    PeasTextoMono(Calculadora& calc, std::string campo, int maxLineas, QWidget* parent = nullptr);
    ~PeasTextoMono() override;

private:
    void refrescar();
    Calculadora& m_calc;
    std::string m_campo;
    int m_maxLineas;
    QPlainTextEdit* m_texto = nullptr;
    int m_token = 0;
};

// The checklist's progress: red below 30 %, amber below 60 %, green below 85 %, then green
// running into light blue.
class PeasBarra : public QWidget {
    Q_OBJECT
public:
    explicit PeasBarra(QWidget* parent = nullptr);
    void mostrar(int pct);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pct = 0;
};

class PeasChecklist : public QWidget {
    Q_OBJECT
public:
    explicit PeasChecklist(Calculadora& calc, QWidget* parent = nullptr);
    ~PeasChecklist() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refrescar();
    Calculadora& m_calc;
    std::vector<std::pair<std::string, QCheckBox*>> m_casillas;
    QLabel* m_contador = nullptr;
    QLabel* m_grupos = nullptr;
    PeasBarra* m_barra = nullptr;
    int m_token = 0;
};

}  // namespace cx::ui
