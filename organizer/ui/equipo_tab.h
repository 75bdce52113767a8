#pragma once
// "Equipo": where the organizer keeps its files (this computer or a shared folder), the office's
// professionals with their colours, and every task of every project by assignee. The members
// are an `Equipo` (read-modify-write of "equipo.json"); this tab only shows it and passes on
// each change, so what is written is never the list on screen.
#include <QColor>
#include <QString>
#include <QWidget>
#include <string>

#include "organizer/equipo.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cx::organizer {

class EquipoTab : public QWidget {
    Q_OBJECT
public:
    explicit EquipoTab(QWidget* parent = nullptr);
    // The members of the data folder in use (the screen keeps it); null while none is open.
    void setEquipo(Equipo* equipo);
    // The folder shown in the first card; empty: this computer only.
    void setCarpeta(const QString& carpeta);
    void mostrarTareas(const Lista& lista);
    // Redraws the members after a change of the `Equipo` (an edit, a write, a failed write).
    void refrescarMiembros();
    // What the colour picker does once a colour is chosen.
    void ponerColor(const std::string& id, const QColor& color);
    void agregarProfesional();

signals:
    void elegirCarpeta();
    void usarLocal();
    void abrir(const QString& proyectoId);

private:
    void rehacerFilas();
    void rehacerTareas();

    Equipo* m_equipo = nullptr;
    Lista m_lista;
    std::string m_idsMostrados;
    QLabel* m_carpeta;
    QPushButton* m_usarLocal;
    QLabel* m_tituloMiembros;
    QLabel* m_errorMiembros;
    QLabel* m_sinMiembros;
    QVBoxLayout* m_cajaFilas;
    QWidget* m_filas = nullptr;
    QLabel* m_tituloTareas;
    QVBoxLayout* m_cajaTareas;
    QWidget* m_tareas = nullptr;
};

}  // namespace cx::organizer
