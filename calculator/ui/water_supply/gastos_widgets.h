#pragma once
#include <QTableWidget>

#include "calculator/core/calculadora.h"

namespace cx::ui {

// Registers the custom widget kinds of the Gastos panel.
void registerGastosWidgets();

// The fixture catalog ARTS with its editable cells, restore and delete buttons.
class ArtsCatalogTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ArtsCatalogTable(Calculadora& calc, QWidget* parent = nullptr);
    ~ArtsCatalogTable() override;
    void rebuild();

private:
    void cellEdited(QTableWidgetItem* item);
    void fitHeight();

    Calculadora& m_calc;
    int m_token = 0;
    bool m_filling = false;
};

}  // namespace cx::ui
