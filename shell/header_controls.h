#pragma once
// Two controls of the shell's header: the country whose rules the calculator applies, and
// the user button with the avatar, name and role.
#include <QPushButton>

#include "calculator/core/calculadora.h"
#include "common/ui/symbols.h"
#include "common/ui/theme.h"

class QLabel;
class QMenu;

namespace cx::shell {

class ProfileModel;

// Style of the header controls, their menus and the profile screen, for a theme.
QString headerControlsSheet(const ui::Theme& t);

// A header button that can show less of itself: the header makes it compact when the window
// is too narrow to hold it whole (see ShellWindow::fitHeader).
class HeaderButton : public ui::SymbolButton {
    Q_OBJECT
public:
    explicit HeaderButton(QWidget* parent) : ui::SymbolButton(parent) {}
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    virtual void refresh() = 0;

private:
    bool m_compact = false;
};

// "Normativa del país del proyecto": the current country and a menu of the profiles.
class CountrySelector : public HeaderButton {
    Q_OBJECT
public:
    CountrySelector(Calculadora& calc, QWidget* parent = nullptr);
    ~CountrySelector() override;
    // Sets the country in the calculator at once, shown or hidden.
    void choose(const std::string& code);
    void refresh() override;

private:
    void rebuildMenu();
    Calculadora& m_calc;
    QMenu* m_menu = nullptr;
    int m_token = 0;
};

// The avatar, display name and role; avatar only while the window is narrow.
class UserButton : public HeaderButton {
    Q_OBJECT
public:
    UserButton(ProfileModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    void drawMenuAvatar();
    ProfileModel& m_model;
    QLabel* m_avatar = nullptr;
    QWidget* m_texts = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_role = nullptr;
    QLabel* m_menuAvatar = nullptr;
    QLabel* m_menuName = nullptr;
    QLabel* m_menuEmail = nullptr;
};

}  // namespace cx::shell
