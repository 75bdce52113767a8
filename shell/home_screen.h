#pragma once
// "Inicio": the greeting with its way into the calculator, the fixed figures, the recent
// projects with their relative dates and one card per speciality. It keeps no state of its own:
// the greeting and the recent list are read again each time it shows.
#include <QFrame>
#include <QScrollArea>
#include <functional>
#include <string>

#include "bridge.h"
#include "common/ui/theme.h"
#include "inicio.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace cx::shell {

class ProfileModel;

// Style of the home screen, the help screen and the welcome tour, for a theme.
QString inicioSheet(const ui::Theme& t);

// A card that answers a click, Enter or Space (a tile, a speciality, a recent project, a link).
class CardButton : public QFrame {
    Q_OBJECT
public:
    explicit CardButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
};

// What the home screen asks of the shell.
struct AccionesInicio {
    std::function<void(const std::string& tab, const std::string& group)> abrirModulo;
    std::function<void(const std::string& screen)> mostrarPantalla;
    // Loads a project file into the calculator (it stays on the screen it is on).
    std::function<BridgeOutcome(const QString& path)> abrirProyecto;
    // The shell's flash message.
    std::function<void(bool ok, const QString& text)> aviso;
};

class HomeScreen : public QScrollArea {
    Q_OBJECT
public:
    // `clock` may be null (the system's time is used then).
    HomeScreen(SettingsStore& settings, const Clock* clock, ProfileModel& profile, AccionesInicio acciones,
        QWidget* parent = nullptr);

    // Reads the greeting and the recent list again and draws them.
    void recargar();
    // How the screen learns whether a recent project's file is still there (the disk by default).
    void setExisteArchivo(ExisteArchivo existe) { m_existe = std::move(existe); }

    // A recent card's click: the project's file into the calculator, then the calculator on
    // "Gastos". A file that is gone, or does not open, says so and leaves the calculator as it was.
    void abrirReciente(const Reciente& r);
    void quitar(const Reciente& r);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* tarjetaReciente(const Reciente& r, QWidget* parent);
    void dibujarRecientes();
    void redibujarLuego();

    SettingsStore& m_settings;
    const Clock* m_clock;
    ProfileModel& m_profile;
    AccionesInicio m_acciones;
    ExisteArchivo m_existe;

    QLabel* m_saludo = nullptr;
    QWidget* m_recientes = nullptr;
    QVBoxLayout* m_recientesLayout = nullptr;
};

}  // namespace cx::shell
