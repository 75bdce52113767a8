#pragma once
// Widgets of the water-supply equipment panels (meter, service connection, pump with its
// pressurisation, storage tank): message boxes, reference tables, the meter's uses rows, the
// filterable catalogs with their technical sheets, the pump list and duty table, the
// pressurisation questions and schemes. They draw the model and forward the user's actions.
#include <QFrame>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "calculator/ui/blocks/catalog_view.h"
#include "calculator/ui/blocks/fitted_table.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace cx::ui {

// Registers the custom widget kinds of these panels.
void registerEquiposWidgets();

// A panel's headline result: its caption, the value large, and under it the note that says how
// it was reached, coloured by the value's level. The value label carries the field id.
class ResultadoDestacado : public QFrame {
    Q_OBJECT
public:
    ResultadoDestacado(Calculadora& calc, std::string valor, std::string nota, QWidget* parent = nullptr);
    ~ResultadoDestacado() override;

private:
    void refrescar();
    Calculadora& m_calc;
    std::string m_valor, m_nota;
    QLabel* m_texto = nullptr;
    QLabel* m_unidad = nullptr;
    QLabel* m_detalle = nullptr;
    int m_token = 0;
};

// The service connection's diameter choice, whose list follows the material.
class ArrDnChoice : public QWidget {
    Q_OBJECT
public:
    explicit ArrDnChoice(Calculadora& calc, QWidget* parent = nullptr);
    ~ArrDnChoice() override;

private:
    void rebuild();
    void select();
    Calculadora& m_calc;
    QComboBox* m_combo = nullptr;
    int m_token = 0;
    int m_fieldToken = 0;
};

// The pump selection list: compatible pumps first, the others greyed.
class BombaLista : public QWidget {
    Q_OBJECT
public:
    explicit BombaLista(Calculadora& calc, QWidget* parent = nullptr);
    ~BombaLista() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    Calculadora& m_calc;
    QListWidget* m_lista = nullptr;
    int m_token = 0;
    bool m_enCambio = false;
};

// The six yes/no questions of the pressurisation proposal.
class PresurPreguntas : public QWidget {
    Q_OBJECT
public:
    explicit PresurPreguntas(Calculadora& calc, QWidget* parent = nullptr);
    ~PresurPreguntas() override;

private:
    void refrescar();
    Calculadora& m_calc;
    std::vector<std::pair<QPushButton*, QPushButton*>> m_botones;
    int m_token = 0;
};

// The recommended solution with its scores and the two schemes.
class PresurReco : public QFrame {
    Q_OBJECT
public:
    explicit PresurReco(Calculadora& calc, QWidget* parent = nullptr);
    ~PresurReco() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refrescar();
    Calculadora& m_calc;
    QLabel* m_titulo = nullptr;
    QLabel* m_porque = nullptr;
    QLabel* m_puntajes = nullptr;
    QFrame* m_esquemas[2] = {nullptr, nullptr};
    QLabel* m_badges[2] = {nullptr, nullptr};
    int m_token = 0;
};

}  // namespace cx::ui
