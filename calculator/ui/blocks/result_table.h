#pragma once
// The view of a module's result table: the rows its declaration builds, each cell in its tone's
// colour, adopted rows tinted, redrawn after the module's notifications and a change of theme.
#include "calculator/core/blocks/results.h"
#include "calculator/ui/blocks/fitted_table.h"

namespace cx::ui {

class ResultTableView : public TablaResultados {
    Q_OBJECT
public:
    ResultTableView(Calculadora& calc, ResultTableBlock block, QWidget* parent = nullptr);

private:
    void rebuild() override;
    ResultTableBlock m_block;
};

}  // namespace cx::ui
