#pragma once
// The view of a makers' catalog: a table with the maker's coloured mark painted in its first
// column (no widget per row), the product's figures and its verdict in the colours of their
// tone, columns that give up width and wrap before the table scrolls, and the technical sheet of
// the product clicked.
#include <QFrame>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/ui/blocks/fitted_table.h"
#include "common/ui/theme.h"

class QVBoxLayout;

namespace cx::ui {

class CatalogoWidget : public QWidget {
    Q_OBJECT
public:
    CatalogoWidget(Calculadora& calc, CatalogBlock catalog, QWidget* parent = nullptr);
    ~CatalogoWidget() override;
    TablaAjustada* tabla() const { return m_tabla; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The rows asked of the catalog again, and the table built from them.
    void rebuild();
    // The table built from `m_filas`.
    void construir();
    // After a notification: the table is built again only when its rows changed (a panel's entry
    // often computes what the catalog was just built from); the sheet always.
    void actualizar();
    void rebuildFicha();
    void ajustarAnchos();
    Calculadora& m_calc;
    CatalogBlock m_cat;
    std::vector<int> m_naturales;  // column widths that fit the contents
    TablaAjustada* m_tabla = nullptr;
    QFrame* m_ficha = nullptr;
    QVBoxLayout* m_fichaLayout = nullptr;
    std::vector<CatalogRow> m_filas;
    bool m_construida = false;  // the table holds m_filas
    int m_token = 0;
};

}  // namespace cx::ui
