#pragma once
// Widgets of the shared pipe data: the grouped choices (pipes by family, fittings), the diameter
// reference with its delete buttons and the table of fitting coefficients K.
#include <QFrame>
#include <vector>

#include "calculator/core/calculadora.h"
#include "common/ui/theme.h"

class QComboBox;
class QGridLayout;

namespace cx::ui {

// Fills a choice with options; a change of group inserts its heading, which cannot be chosen.
void fillGroupedCombo(QComboBox* combo, const std::vector<Option>& options);
// The row of an option by its value; -1 when no choosable row has it.
int comboIndexOfValue(const QComboBox* combo, const QString& value);

// "Referencia Diámetros Interiores": one column per family, the user's own diameters
// highlighted with their manufacturer and a "✕" that asks before deleting.
class RefDiametrosGrid : public QFrame {
    Q_OBJECT
public:
    explicit RefDiametrosGrid(Calculadora& calc, QWidget* parent = nullptr);
    ~RefDiametrosGrid() override;
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;

private:
    Calculadora& m_calc;
    int m_token = 0;
    bool m_dark = false;
};

// "Tabla de Coeficientes K": the fittings in two columns of "Fitting" and "K".
class FittingsKTable : public QFrame {
    Q_OBJECT
public:
    explicit FittingsKTable(QWidget* parent = nullptr);
};

}  // namespace cx::ui
