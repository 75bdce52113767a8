/*
 * Builds the single main window: title, minimum and starting size come from AppConfig, and the
 * window is centred on the primary screen's free area. The calculator view is its central widget,
 * and the theme is applied to both.
 */
#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "host/app_context.h"

namespace cx {

MainWindow::MainWindow(Calculadora& calc, const ui::Theme& theme, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(AppConfig::productName());
    setMinimumSize(AppConfig::minWidth, AppConfig::minHeight);
    resize(AppConfig::width, AppConfig::height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // With a free area of 1920 × 1040 at the origin and a 1280 × 800 window, the top left
        // lands at about (320, 120).
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    m_view = new ui::CalculatorView(calc, theme, this);
    setCentralWidget(m_view);
    applyTheme(theme);
}

void MainWindow::applyTheme(const ui::Theme& theme)
{
    m_view->setTheme(theme);
    QPalette p = palette();
    p.setColor(QPalette::Window, theme.bg);
    p.setColor(QPalette::WindowText, theme.text);
    p.setColor(QPalette::Base, theme.surface);
    p.setColor(QPalette::Text, theme.text);
    p.setColor(QPalette::Button, theme.surface);
    p.setColor(QPalette::ButtonText, theme.text);
    p.setColor(QPalette::AlternateBase, theme.muted);
    p.setColor(QPalette::PlaceholderText, theme.text3);
    setPalette(p);
}

} // namespace cx
