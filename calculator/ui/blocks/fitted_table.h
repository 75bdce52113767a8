#pragma once
// A table as tall as its rows (the panel scrolls, not the table), for short fixed tables.
#include <QTableWidget>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::ui {

class TablaAjustada : public QTableWidget {
    Q_OBJECT
public:
    explicit TablaAjustada(QWidget* parent = nullptr);
    void ajustarAltura();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// A fitted table of results that redraws itself after the calculator's notifications on its
// topics and after a change of theme (its tones come from the theme); a subclass says only how
// it is filled, and calls `rebuild()` once at the end of its constructor.
class TablaResultados : public TablaAjustada {
    Q_OBJECT
public:
    TablaResultados(Calculadora& calc, std::vector<std::string> topics, QWidget* parent = nullptr);
    ~TablaResultados() override;

protected:
    virtual void rebuild() = 0;
    void changeEvent(QEvent* event) override;
    Calculadora& m_calc;

private:
    int m_token = 0;
};

// A read-only cell.
QTableWidgetItem* celdaFija(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

}  // namespace cx::ui
