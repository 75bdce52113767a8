#pragma once
// "Novedades": the version card with the in-program update, the maker's announcements, what is
// being worked on and the change history.
#include <QScrollArea>
#include <memory>
#include <optional>
#include <string>

#include "common/services.h"
#include "news/actualizador.h"
#include "news/feed.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace cx::news {

// The feed compiled into the program (its `latestVersion` is the build's version).
std::string feedCompilado();

class NovedadesScreen : public QScrollArea {
    Q_OBJECT
public:
    // `platform`, `actualizador` and `prompt` may be null (no platform, no self-update, no browser).
    NovedadesScreen(SettingsStore& settings, PlatformApi* platform, Actualizador* actualizador, UserPrompt* prompt,
        std::string version, QWidget* parent = nullptr);
    ~NovedadesScreen() override;

    // Loads the feed and asks for an update ("Actualizar", and each time the screen opens).
    void recargar();

signals:
    // The feed was shown and recorded as seen: the sidebar's dot goes out.
    void visto();

private:
    void mostrar();
    void actualizarTarjeta();
    void instalar();

    SettingsStore& m_settings;
    PlatformApi* m_platform;
    Actualizador* m_actualizador;
    UserPrompt* m_prompt;
    std::string m_version;
    std::shared_ptr<int> m_carga;  // the load under way; answers of an older one are dropped

    std::optional<Feed> m_feed;
    std::optional<Actualizacion> m_oferta;
    std::optional<int> m_progreso;
    bool m_fallo = false;
    std::string m_detalleFallo;

    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_cardTitle = nullptr;
    QLabel* m_cardSub = nullptr;
    QPushButton* m_action = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_note = nullptr;
};

// The notice after a version rise: "¡Actualizado a la versión …!" with what the version brings.
// Shown once, non-modal, closed by "Entendido".
void mostrarAvisoActualizado(QWidget* parent, const std::string& version, const Version* entrada);

}  // namespace cx::news
