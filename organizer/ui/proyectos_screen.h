#pragma once
// "Mis Proyectos": the organizer screen. Title with the synchronisation badge, who is online,
// colleagues' notices, the overdue and upcoming strips, the board, and the project editor.
// While it shows, a `Sesion` polls a shared folder every 5 s (and when the window regains
// focus) and rewrites this computer's presence every 25 s; leaving the screen ends both.
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/services.h"
#include "organizer/fusion.h"
#include "organizer/sesion.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cx {
class FileDialogs;
class HostCommands;
class HostDataFolder;
}  // namespace cx

namespace cx::organizer {

class CalendarioPestana;
class CurvaSTab;
class EditorDialogo;
class Equipo;
class EquipoTab;
class GanttPestana;
class InformeVista;
class MetricasTab;
class Tablero;

// What the screen needs from the program.
struct ServiciosOrganizador {
    HostCommands* host = nullptr;
    FileDialogs* dialogos = nullptr;
    SettingsStore* ajustes = nullptr;
    Clock* reloj = nullptr;
    Scheduler* programador = nullptr;
    UserPrompt* preguntas = nullptr;
    QString carpetaLocal;                                         // the application-data folder
    std::function<std::pair<std::string, std::string>()> perfil;  // name and e-mail
    std::function<void(int)> alertas;                             // the header's bell
    std::function<void(bool ok, const QString&)> aviso;           // the shell's flash message
    std::function<void(const QString& ruta)> abrirCalculo;        // a linked calculation file
    Resolver elegir;          // a member changed here and by a colleague; null: a question box asks
    QWidget* capa = nullptr;  // what the editor covers (the shell, whose sheet styles it); null: the window
};

// The data folder: `cx_datos_dir` when set, else the application-data folder.
std::string carpetaDeDatos(const SettingsStore& ajustes, const QString& carpetaLocal);
// Overdue plus upcoming of a fresh load, for the bell at start; 0 when the list does not read.
int contarAlertas(const ServiciosOrganizador& s);

class ProyectosScreen : public QScrollArea {
    Q_OBJECT
public:
    explicit ProyectosScreen(ServiciosOrganizador servicios, QWidget* parent = nullptr);
    ~ProyectosScreen() override;

    // The editor on a stored record (by id) or on a new one.
    void editar(const std::string& id);
    void nuevoProyecto();
    // A new project due on a date (a click on a day of the calendar).
    void nuevoProyectoConEntrega(const std::string& fechaEntrega);
    // Shows the tab of that name ("Tablero", "Calendario", "Equipo", …); false when there is none.
    bool abrirPestana(const QString& nombre);
    QString pestanaActual() const { return m_pestanaActual; }
    EditorDialogo* editor() const;
    Tablero* tablero() const { return m_tablero; }
    CalendarioPestana* calendario() const { return m_calendario; }
    GanttPestana* gantt() const { return m_gantt; }
    const Sesion* sesion() const { return m_sesion.get(); }
    // The projects report's preview of a list under a title: "Informe" in the header (the whole
    // portfolio) and in the editor (its copy as edited).
    void abrirInforme(Lista proyectos, std::string titulo);
    InformeVista* informe() const;
    // A card dropped onto another column (what the board's drop does).
    void mover(const std::string& id, const std::string& estado);

    CurvaSTab* curvaS() const { return m_curvaS; }
    MetricasTab* metricas() const { return m_metricas; }
    EquipoTab* equipoTab() const { return m_equipoTab; }
    Equipo* equipo() const { return m_equipo.get(); }
    // "Elegir carpeta compartida…" and "Usar local": pending member changes go to the folder
    // they were made in, then projects and members are read from the new one.
    void elegirCarpeta();
    void usarLocal();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;

private:
    void construir();
    // A tab: its button in the bar and the content it shows once the list loaded.
    void agregarPestana(const QString& nombre, QWidget* contenido);
    void mostrarContenido();
    void abrirSesion();
    void refrescar();
    void rehacerAvisos();
    void rehacerFranjas();
    void rehacerEnLinea();
    void abrirEditor(const Proyecto& p, bool nuevo);
    std::string autor() const;
    Resolver resolver();
    void cambiarCarpeta(const std::string& carpeta);
    void alCambiarEquipo();

    ServiciosOrganizador m_s;
    std::unique_ptr<HostDataFolder> m_carpeta;
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<Sesion> m_sesion;
    std::unique_ptr<Equipo> m_equipo;  // after the folder it writes into
    std::string m_errorEquipo;         // the last failure told in the flash message
    bool m_cerrando = false;
    std::mt19937_64 m_rnd;

    QLabel* m_badge = nullptr;
    QLabel* m_conteo = nullptr;
    QWidget* m_enLinea = nullptr;
    QVBoxLayout* m_cajaEnLinea = nullptr;
    QVBoxLayout* m_cajaAvisos = nullptr;
    QWidget* m_avisos = nullptr;
    QVBoxLayout* m_cajaFranjas = nullptr;
    QWidget* m_franjas = nullptr;
    QLabel* m_cargando = nullptr;
    QLabel* m_error = nullptr;
    QScrollArea* m_tableroScroll = nullptr;
    Tablero* m_tablero = nullptr;
    CalendarioPestana* m_calendario = nullptr;
    GanttPestana* m_gantt = nullptr;
    QHBoxLayout* m_filaPestanas = nullptr;
    struct Pestana {
        QString nombre;
        QPushButton* boton;
        QWidget* contenido;
    };
    std::vector<Pestana> m_pestanas;
    QString m_pestanaActual = "Tablero";
    CurvaSTab* m_curvaS = nullptr;
    MetricasTab* m_metricas = nullptr;
    EquipoTab* m_equipoTab = nullptr;
    QPointer<EditorDialogo> m_editor;
    QPointer<InformeVista> m_informe;
    std::string m_firmaMostrada;
    std::int64_t m_diaMostrado = 0;
};

}  // namespace cx::organizer
