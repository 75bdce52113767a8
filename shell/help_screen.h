#pragma once
// "Ayuda": the welcome tour on request, the maker's tutorials and contact address, and the
// version of this build.
#include <QScrollArea>
#include <functional>
#include <string>

namespace cx::shell {

// The maker's contact address; the tutorials page is the calculator's tutorial base
// (`cx_tutorial_base`, by default the maker's tutorials page).
inline constexpr const char* CORREO_CONTACTO = "contacto@caudalix.cl";

struct AccionesAyuda {
    std::function<void()> abrirTour;
    // Opens an address with the system's handler; false when nothing could be launched.
    std::function<bool(const std::string& address)> abrirDireccion;
    std::function<void(bool ok, const QString& text)> aviso;
};

class HelpScreen : public QScrollArea {
    Q_OBJECT
public:
    // `version` is the build's ("0.1.0"), shown at the foot.
    HelpScreen(
        const std::string& version, const std::string& tutoriales, AccionesAyuda acciones, QWidget* parent = nullptr);

private:
    void abrir(const std::string& address);
    AccionesAyuda m_acciones;
};

}  // namespace cx::shell
