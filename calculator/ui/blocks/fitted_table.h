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
    // The columns share the table's width by what their texts need: a column that needs less
    // than an even share keeps its width, the others share the rest (and any room to spare in
    // proportion), so a long name is not cut to leave a figure's column half empty.
    void repartirColumnas();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void aplicarReparto();
    std::vector<int> m_naturales;  // what each column's texts need on one line; empty: columns as set
    std::vector<int> m_minimos;    // the same with its title wrapped between words
    int m_altoTitulos = 0;         // the header's height with one line of titles
    int m_altoFila = 34;           // a row's height with one line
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
