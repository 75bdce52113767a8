/*
 * Builds the help page as a scroll area holding one column of link cards: the welcome tour, the
 * tutorials address and the contact address, then a footer with the build's version. Each card's
 * click goes to a callback in AccionesAyuda. The two address cards go through abrir, which turns a
 * missing or failed launcher into an error message through aviso.
 */
#include "help_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/ui/widgets.h"
#include "home_screen.h"

namespace cx::shell {

using ui::qs;

namespace {

// Caps the column's width. The outer layout's trailing stretch takes whatever is left, so on a
// wide window the cards stay at the left edge instead of spreading.
constexpr int CONTENT_WIDTH = 700;

// A card with a symbol, a title, a line under it and an arrow; the whole card is the button.
CardButton* enlace(
    const std::string& symbol, const std::string& title, const std::string& line, const char* name, QWidget* parent)
{
    auto* card = new CardButton(parent);
    // Tags the card with its name as a dynamic property, so each link can be told apart even
    // though they share one object name.
    card->setProperty("enlace", name);
    auto* l = new QHBoxLayout(card);
    l->setContentsMargins(18, 14, 16, 14);
    l->setSpacing(14);
    QLabel* icon = ui::plainLabel(symbol, "inChip", card);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(40, 40);
    // The inline font size overrides the "inChip" rule's size for this label only.
    icon->setStyleSheet("font-size: 22px;");
    l->addWidget(icon);
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    text->addWidget(ui::plainLabel(title, "inNombre", card));
    QLabel* sub = ui::plainLabel(line, "inDescripcion", card);
    sub->setWordWrap(true);
    text->addWidget(sub);
    l->addLayout(text, 1);
    l->addWidget(ui::plainLabel("→", "inFlecha", card), 0, Qt::AlignVCenter);
    return card;
}

}  // namespace

HelpScreen::HelpScreen(
    const std::string& version, const std::string& tutoriales, AccionesAyuda acciones, QWidget* parent)
    : QScrollArea(parent), m_acciones(std::move(acciones))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* body = new QWidget(this);
    body->setObjectName("shMain");
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(28, 24, 28, 24);
    auto* content = new QWidget(body);
    content->setMaximumWidth(CONTENT_WIDTH);
    outer->addWidget(content, 1);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CardButton* tour = enlace("🎓", "Ver el tour de bienvenida",
        "Cinco tarjetas sobre los módulos, la validación normativa, el autoguardado y las novedades.", "tour", content);
    connect(tour, &CardButton::clicked, this, [this] { m_acciones.abrirTour(); });
    column->addWidget(tour);

    CardButton* guias = enlace("📘", "Tutoriales", "Guías de uso por especialidad", "tutoriales", content);
    guias->setToolTip(qs(tutoriales));
    // The address is captured by value because the constructor's reference argument need not
    // outlive the constructor, while the lambda runs on later clicks.
    connect(guias, &CardButton::clicked, this, [this, tutoriales] { abrir(tutoriales); });
    column->addWidget(guias);

    CardButton* correo = enlace("✉️", "Correo", CORREO_CONTACTO, "correo", content);
    correo->setToolTip("Escribir a " + qs(CORREO_CONTACTO));
    // The "mailto:" prefix lets the system's handler pick a mail client for the address rather
    // than a browser.
    connect(correo, &CardButton::clicked, this, [this] { abrir(std::string("mailto:") + CORREO_CONTACTO); });
    column->addWidget(correo);

    column->addSpacing(10);
    column->addWidget(ui::plainLabel("Calculadora Caudalix · versión de escritorio " + version, "ayPie", content));
    // The stretch takes the spare height, so the cards and footer stay packed at the top.
    column->addStretch(1);
    setWidget(body);
}

void HelpScreen::abrir(const std::string& address)
{
    // Short-circuit: an unset launcher and a launcher that returns false both end in the same
    // error message naming the address.
    if (!m_acciones.abrirDireccion || !m_acciones.abrirDireccion(address))
        m_acciones.aviso(false, qs("No se pudo abrir " + address));
}

}  // namespace cx::shell
