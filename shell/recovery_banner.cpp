/*
 * Builds the banner's row of escaped rich text and two buttons, and passes each click on to the
 * shared `Autoguardado`, which owns the offer; `refresh` redraws the text and visibility from that
 * offer. Both click handlers hold the banner through a `QPointer`, so an answer that arrives after
 * the banner is gone is dropped.
 */
#include "recovery_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "common/ui/widgets.h"

namespace cx::shell {

RecoveryBanner::RecoveryBanner(
    Autoguardado& autoguardado, UserPrompt* preguntas, std::function<void(bool)> recuperado, QWidget* parent)
    : QFrame(parent), m_auto(autoguardado), m_preguntas(preguntas), m_recuperado(std::move(recuperado))
{
    setObjectName("shRecoveryBanner");
    setAttribute(Qt::WA_StyledBackground, true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(18, 8, 14, 8);
    l->setSpacing(8);
    m_text = new QLabel(this);
    m_text->setObjectName("shBannerText");
    m_text->setTextFormat(Qt::RichText);  // the project's name is escaped
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    l->addWidget(m_text, 1);
    auto* recover = ui::button("Recuperar", this, true);
    recover->setObjectName("shRecuperar");
    auto* discard = ui::button("Descartar", this);
    discard->setObjectName("shDescartar");
    l->addWidget(recover, 0, Qt::AlignVCenter);
    l->addWidget(discard, 0, Qt::AlignVCenter);
    connect(recover, &QPushButton::clicked, this, [this] {
        // `recuperar` can answer much later, after scheduled retries, so the callback checks that
        // the banner still exists before forwarding the result.
        QPointer<RecoveryBanner> self(this);
        m_auto.recuperar([self](bool ok) {
            if (self && self->m_recuperado)
                self->m_recuperado(ok);
        });
    });
    connect(discard, &QPushButton::clicked, this, [this] {
        // Discarding happens only after a confirmation, so without a prompt service the button
        // does nothing.
        if (!m_preguntas)
            return;
        QPointer<RecoveryBanner> self(this);
        m_preguntas->confirm(DISCARD_QUESTION, [self](bool yes) {
            if (self && yes)
                self->m_auto.descartar();
        });
    });
    refresh();
}

void RecoveryBanner::refresh()
{
    const OfertaRecuperacion& o = m_auto.oferta();
    m_text->setText(QString::fromStdString(textoOfertaHtml(o.nombre, o.edad)));
    // The banner hides itself whenever the offer is not visible, so building it before any offer
    // exists leaves it hidden.
    setVisible(o.visible);
}

}  // namespace cx::shell
