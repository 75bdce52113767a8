#pragma once
// The bar at the top of the calculator view that says which country's rules the checks use,
// with the pump and flush-valve options and, for the Argentine method, the building typology.
// In desktop mode the country is chosen in the shell's header, so the bar only shows it.
#include <QFrame>

#include "calculator/core/calculadora.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace cx::ui {

class CountryBar : public QFrame {
    Q_OBJECT
public:
    CountryBar(Calculadora& calc, QWidget* parent = nullptr);
    ~CountryBar() override;

    void setDesktopMode(bool desktop);
    // Redraws from the active profile and options (on the calculator's "pais" topic).
    void refresh();

private:
    void rebuildChoice();

    Calculadora& m_calc;
    int m_token = 0;
    bool m_desktop = false;
    QWidget* m_desktopPart = nullptr;
    QWidget* m_choicePart = nullptr;
    QLabel* m_indicator = nullptr;
    QComboBox* m_choice = nullptr;
    QLabel* m_norma = nullptr;
    QCheckBox* m_bomba = nullptr;
    QCheckBox* m_flux = nullptr;
    QWidget* m_tipolPart = nullptr;
    QComboBox* m_tipol = nullptr;
    QFrame* m_warning = nullptr;
};

}  // namespace cx::ui
