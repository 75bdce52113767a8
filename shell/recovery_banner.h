#pragma once
// The blue banner under the header that offers back the work of a session that ended without
// saving; it draws the offer of `Autoguardado` and forwards "Recuperar" and "Descartar".
#include <QFrame>
#include <functional>

#include "common/services.h"
#include "recuperacion.h"

class QLabel;
class QPushButton;

namespace cx::shell {

class RecoveryBanner : public QFrame {
public:
    // `recuperado` is told whether the copy was applied.
    RecoveryBanner(Autoguardado& autoguardado, UserPrompt* preguntas, std::function<void(bool)> recuperado,
        QWidget* parent = nullptr);
    void refresh();

private:
    Autoguardado& m_auto;
    UserPrompt* m_preguntas;
    std::function<void(bool)> m_recuperado;
    QLabel* m_text = nullptr;
};

}  // namespace cx::shell
