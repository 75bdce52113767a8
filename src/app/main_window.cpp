/*
 * Sets the single main window's title, icon, size and minimum size from AppConfig, centres it on
 * the primary screen, and later takes the shell as its central widget.
 */
#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "host/app_context.h"

namespace cx {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(AppConfig::productName());
    setWindowIcon(QIcon(":/icons/caudalix-logo.svg"));
    setMinimumSize(AppConfig::minWidth, AppConfig::minHeight);
    resize(AppConfig::width, AppConfig::height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // This uses the size set by resize above, so the window's centre falls on the centre of
        // the screen's available area.
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
}

void MainWindow::setShell(shell::ShellWindow* shell)
{
    m_shell = shell;
    setCentralWidget(shell);
}

}  // namespace cx
