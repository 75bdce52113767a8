#pragma once
// The red banner under the header that offers to send an error report; it draws
// `ReporteErrores` and forwards its buttons.
#include <QFrame>

#include "common/ui/theme.h"
#include "errores.h"

class QLabel;
class QPushButton;

namespace cx::shell {

class ErrorBanner : public QFrame {
public:
    ErrorBanner(ReporteErrores& reportes, QWidget* parent = nullptr);
    void refresh();

private:
    ReporteErrores& m_reportes;
    QLabel* m_text = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_mail = nullptr;
    QPushButton* m_close = nullptr;
};

// The rules of both banners (error and recovery) for the window's style sheet.
QString bannersSheet(const ui::Theme& t);

}  // namespace cx::shell
