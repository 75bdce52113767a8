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

// A cell of a catalog row.
struct CeldaCat {
    enum class Tono { Normal, Ok, Mal, Suave };
    QString texto;
    Tono tono = Tono::Normal;
    bool negrita = false;
};
struct FilaCat {
    std::size_t indice = 0;
    QString marca;  // drawn as a coloured badge in the first column
    std::vector<CeldaCat> celdas;
    QString web;  // address of the last column's link, empty for none
    bool destacada = false;
};
struct FichaCat {
    QString titulo;
    std::vector<std::pair<QString, QString>> lineas;
    QString obs;
    QString web;
    // Verification against the design point: criterion, result, passes.
    std::vector<std::tuple<QString, QString, bool>> verificacion;
    QString veredicto;
    bool veredictoOk = false;
};

// A filterable catalog: badge, cells, compatibility, optional web link column, and the
// technical sheet of the row clicked.
class CatalogoWidget : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString nombre;  // objectName of the table
        QStringList columnas;
        bool columnaWeb = false;
        std::string topic;
        QString vacio;
        std::vector<int> flexibles;  // text columns that wrap when the table is wider than the card
        int veredicto = -1;          // the compatibility column, kept at its width
        std::function<std::vector<FilaCat>()> filas;
        std::function<void(std::size_t)> seleccionar;
        std::function<std::optional<FichaCat>()> ficha;
    };
    CatalogoWidget(Calculadora& calc, Config config, QWidget* parent = nullptr);
    ~CatalogoWidget() override;
    TablaAjustada* tabla() const { return m_tabla; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void rebuildFicha();
    void ajustarAnchos();
    Calculadora& m_calc;
    Config m_cfg;
    std::vector<int> m_naturales;  // column widths that fit the contents
    TablaAjustada* m_tabla = nullptr;
    QFrame* m_ficha = nullptr;
    QVBoxLayout* m_fichaLayout = nullptr;
    std::vector<FilaCat> m_filas;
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
