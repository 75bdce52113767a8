#pragma once
// "Mi Perfil": the profile card and rows, the editor dialog, the platform address and, for the
// installation's administrators, the card that manages further administrators on the platform.
#include <QDialog>
#include <QFrame>
#include <QObject>
#include <QPixmap>
#include <QScrollArea>
#include <memory>
#include <string>
#include <vector>

#include "common/services.h"
#include "perfil.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cx {
class FileDialogs;
class HostCommands;
class KeychainSecretStore;
}  // namespace cx

namespace cx::shell {

// The publication key in the system keychain.
class KeychainPublishKeys : public PublishKeyStore {
public:
    explicit KeychainPublishKeys(KeychainSecretStore& store) : m_store(store) {}
    void read(std::function<void(std::optional<std::string>)> done) override;
    void write(const std::string& key, Done done) override;
    void remove(Done done) override;

private:
    KeychainSecretStore& m_store;
};

// What the profile widgets share: the services they use and the signal that the profile or
// the role changed. Values are read from the settings store every time, never kept here.
class ProfileModel : public QObject {
    Q_OBJECT
public:
    ProfileModel(SettingsStore& settings, PlatformApi* platform, FileDialogs& dialogs, HostCommands& host,
        UserPrompt* prompt, QObject* parent = nullptr);

    Perfil perfil() const { return leerPerfil(m_settings); }
    // Stores the profile and, when the e-mail changed, refreshes the role. False when the
    // settings store refused it.
    bool save(const Perfil& p);
    bool isAdmin() const { return esAdministrador(m_settings, m_admins); }
    bool isConfiguredAdmin() const { return esAdminConfigurado(perfil().email, m_admins); }
    void setConfiguredAdmins(std::vector<std::string> admins);
    void refreshRole();

    void setPublishKeys(PublishKeyStore* keys) { m_keys = keys; }
    PublishKeyStore* publishKeys() const { return m_keys; }
    SettingsStore& settings() { return m_settings; }
    PlatformApi* platform() { return m_platform; }
    FileDialogs& dialogs() { return m_dialogs; }
    HostCommands& host() { return m_host; }
    UserPrompt* prompt() { return m_prompt; }

signals:
    void changed();

private:
    SettingsStore& m_settings;
    PlatformApi* m_platform;
    FileDialogs& m_dialogs;
    HostCommands& m_host;
    UserPrompt* m_prompt;
    PublishKeyStore* m_keys = nullptr;
    std::vector<std::string> m_admins = administradoresConfigurados();
    std::unique_ptr<RoleRefresher> m_role;
};

// The photo in a circle, or the initials on the cyan-to-blue gradient.
QPixmap avatarPixmap(const Perfil& p, int size, qreal devicePixelRatio = 1.0);

class ProfileEditor : public QDialog {
    Q_OBJECT
public:
    ProfileEditor(ProfileModel& model, QWidget* parent = nullptr);
    // Asks for a photo and takes it when it is a readable image within the size limit.
    void choosePhoto();
    QString error() const;

private:
    void save();
    void showPhoto();
    void setError(const QString& text);
    Perfil current() const;

    ProfileModel& m_model;
    std::string m_foto;
    QLabel* m_avatar = nullptr;
    QPushButton* m_remove = nullptr;
    QLineEdit* m_nombre = nullptr;
    QLineEdit* m_cargo = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_telefono = nullptr;
    QLineEdit* m_empresa = nullptr;
    QLineEdit* m_region = nullptr;
    QLabel* m_error = nullptr;
};

// Opens the editor (window-modal, deleted on close) and returns it.
ProfileEditor* openProfileEditor(ProfileModel& model, QWidget* parent);

// "Administradores de la app": the publication key and the list kept on the platform.
class AdminCard : public QFrame {
    Q_OBJECT
public:
    AdminCard(ProfileModel& model, QWidget* parent = nullptr);
    ~AdminCard() override;
    // Looks for the key again and, with one, reloads the list.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void saveKey();
    void forgetKey();
    void add();
    void askRemove(const std::string& email);
    void loadList();
    void showList(const std::vector<AdminEntry>& admins);
    void setMessage(const QString& text, bool error);

    ProfileModel& m_model;
    std::unique_ptr<PlatformActions> m_actions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QWidget* m_keyForm = nullptr;
    QWidget* m_adminPart = nullptr;
    QLineEdit* m_key = nullptr;
    QPushButton* m_saveKey = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_nombre = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLabel* m_message = nullptr;
};

class ProfileScreen : public QScrollArea {
    Q_OBJECT
public:
    ProfileScreen(ProfileModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    void saveBase();

    ProfileModel& m_model;
    QLabel* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_email = nullptr;
    std::vector<std::pair<QLabel*, int>> m_rows;
    QWidget* m_advanced = nullptr;
    QPushButton* m_advancedToggle = nullptr;
    QLineEdit* m_base = nullptr;
    QLabel* m_baseHint = nullptr;
    QLabel* m_baseMessage = nullptr;
    QVBoxLayout* m_column = nullptr;
    AdminCard* m_admins = nullptr;
};

}  // namespace cx::shell
