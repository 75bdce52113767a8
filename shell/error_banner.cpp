/*
 * Shows the error-report controller as a banner strip: a wrapped text and three buttons whose
 * clicks go straight to ReporteErrores. refresh, which the owner calls after a state change, maps
 * the controller's state to the text, the buttons shown and the green "done" look. bannersSheet
 * gives the colours of this banner and of the recovery banner, light or dark by the theme.
 */
#include "error_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/ui/widgets.h"

namespace cx::shell {

ErrorBanner::ErrorBanner(ReporteErrores& reportes, QWidget* parent) : QFrame(parent), m_reportes(reportes)
{
    setObjectName("shErrorBanner");
    // Lets this QFrame subclass paint the background that the style sheet gives #shErrorBanner.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(18, 8, 14, 8);
    l->setSpacing(8);
    m_text = ui::plainLabel("", "shBannerText", this);
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretch 1 gives the text the free width while the buttons keep their size.
    l->addWidget(m_text, 1);
    m_send = ui::button("Enviar reporte", this, true);
    m_send->setObjectName("shEnviarReporte");
    m_mail = ui::button("Enviar por correo", this, true);
    m_mail->setObjectName("shEnviarCorreo");
    m_close = ui::button("Ahora no", this);
    m_close->setObjectName("shAhoraNo");
    for (QPushButton* b : {m_send, m_mail, m_close})
        l->addWidget(b, 0, Qt::AlignVCenter);
    connect(m_send, &QPushButton::clicked, this, [this] { m_reportes.enviar(); });
    connect(m_mail, &QPushButton::clicked, this, [this] { m_reportes.enviarPorCorreo(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_reportes.cerrar(); });
    refresh();
}

void ErrorBanner::refresh()
{
    using E = ReporteErrores::Estado;
    const E e = m_reportes.estado();
    m_text->setText(QString::fromStdString(m_reportes.texto()));
    // The sent and mail-opened states switch to the green rules keyed on [done="true"]; repolish
    // makes the style sheet read the new property value.
    setProperty("done", e == E::Enviado || e == E::CorreoAbierto);
    ui::repolish(this);
    // Send stays visible but disabled while sending, so "Enviando…" shows. No close button is
    // shown then or in the two success states, which hide themselves on a timer.
    m_send->setVisible(e == E::Mostrado || e == E::Enviando);
    m_send->setEnabled(e == E::Mostrado);
    m_send->setText(e == E::Enviando ? "Enviando…" : "Enviar reporte");
    m_mail->setVisible(e == E::NoEnviado);
    m_close->setVisible(e == E::Mostrado || e == E::NoEnviado || e == E::SinCorreo);
    m_close->setText(e == E::SinCorreo ? "Cerrar" : "Ahora no");
    setVisible(e != E::Oculto);
}

QString bannersSheet(const ui::Theme& t)
{
    const QString error = t.dark ? "background: #3d1719; border-bottom: 1px solid #7f1d1d;"
                                 : "background: #fee2e2; border-bottom: 1px solid #fca5a5;";
    const QString errorText = t.dark ? "#fecaca" : "#7f1d1d";
    const QString done = t.dark ? "background: #0f3325; border-bottom: 1px solid #065f46;"
                                : "background: #d1fae5; border-bottom: 1px solid #6ee7b7;";
    const QString doneText = t.dark ? "#a7f3d0" : "#065f46";
    const QString info = t.dark ? "background: #13294b; border-bottom: 1px solid #1e3a8a;"
                                : "background: #dbeafe; border-bottom: 1px solid #93c5fd;";
    const QString infoText = t.dark ? "#dbeafe" : "#1e3a8a";
    // The [done] rules repeat the base selectors with a property added, so they take over when the
    // property is true.
    return QString("QFrame#shErrorBanner { %1 }\n"
                   "QFrame#shErrorBanner QLabel#shBannerText { color: %2; font-weight: 600; }\n"
                   "QFrame#shErrorBanner[done=\"true\"] { %3 }\n"
                   "QFrame#shErrorBanner[done=\"true\"] QLabel#shBannerText { color: %4; }\n"
                   "QFrame#shRecoveryBanner { %5 }\n"
                   "QFrame#shRecoveryBanner QLabel#shBannerText { color: %6; font-weight: 500; }\n")
        .arg(error, errorText, done, doneText, info, infoText);
}

}  // namespace cx::shell
