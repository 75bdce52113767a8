/*
 * A dimming layer over the parent widget that takes every click, with a fixed-width card centered
 * on it. All navigation goes through the shared EstadoTour. The close, left and right buttons and
 * Escape change that state and then call despues, which either shows the new current card or hides
 * the layer once the state reports it closed. The dots and the arrow keys call irA. mostrarActual
 * copies the current card into the labels, marks its dot and centers the card again. An event
 * filter on the parent keeps the layer covering it when the parent is resized.
 */
#include "tour.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/widgets.h"

namespace cx::shell {

using ui::qs;

namespace {
constexpr int CARD_WIDTH = 460;
constexpr int TEXT_RIGHT = 12;  // the texts' margin right of the close button's column
}  // namespace

TourOverlay::TourOverlay(EstadoTour& estado, QWidget* parent) : QWidget(parent), m_estado(estado)
{
    setObjectName("trVelo");
    setFocusPolicy(Qt::StrongFocus);
    // The parent is dereferenced here, so it must not be null; the filter is what lets eventFilter
    // track the parent's size.
    parent->installEventFilter(this);
    setGeometry(parent->rect());

    auto* frame = new QFrame(this);
    frame->setObjectName("trTarjeta");
    m_tarjeta = frame;
    frame->setFixedWidth(CARD_WIDTH);
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(28, 14, 16, 22);
    l->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->addStretch(1);
    auto* close = ui::button("✕", frame);
    close->setObjectName("trCerrar");
    close->setToolTip("Cerrar");
    connect(close, &QPushButton::clicked, this, [this] {
        m_estado.cerrar();
        despues();
    });
    top->addWidget(close);
    l->addLayout(top);

    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(0, 0, TEXT_RIGHT, 0);
    inner->setSpacing(10);
    m_simbolo = ui::plainLabel("", "trSimbolo", frame);
    inner->addWidget(m_simbolo);
    m_titulo = ui::plainLabel("", "trTitulo", frame);
    m_titulo->setWordWrap(true);
    inner->addWidget(m_titulo);
    m_texto = ui::plainLabel("", "trTexto", frame);
    m_texto->setWordWrap(true);
    m_texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inner->addWidget(m_texto);
    inner->addSpacing(8);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(6);
    // One dot per TOUR entry, each capturing its own index for irA.
    for (int i = 0; i < static_cast<int>(TOUR.size()); ++i) {
        auto* dot = new QPushButton(frame);
        dot->setObjectName("trPunto");
        dot->setCursor(Qt::PointingHandCursor);
        dot->setFocusPolicy(Qt::NoFocus);
        dot->setToolTip(QString("Tarjeta %1 de %2").arg(i + 1).arg(TOUR.size()));
        connect(dot, &QPushButton::clicked, this, [this, i] { irA(i); });
        bottom->addWidget(dot, 0, Qt::AlignVCenter);
        m_puntos.push_back(dot);
    }
    bottom->addStretch(1);
    m_izquierdo = ui::button("", frame);
    m_izquierdo->setObjectName("trIzquierdo");
    connect(m_izquierdo, &QPushButton::clicked, this, [this] {
        m_estado.izquierdo();
        despues();
    });
    bottom->addWidget(m_izquierdo);
    m_derecho = ui::button("", frame, true);
    m_derecho->setObjectName("trDerecho");
    connect(m_derecho, &QPushButton::clicked, this, [this] {
        m_estado.derecho();
        despues();
    });
    bottom->addWidget(m_derecho);
    inner->addLayout(bottom);
    l->addLayout(inner);

    // Escape is the close button; Left and Right move one card, whichever button has the focus.
    auto atajo = [this](Qt::Key key, auto fn) {
        auto* s = new QShortcut(QKeySequence(key), this);
        // The shortcuts fire only while the focus is inside the overlay, which is why abrir gives
        // the right button the focus.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    atajo(Qt::Key_Escape, [this] {
        m_estado.cerrar();
        despues();
    });
    // On the last card Right does nothing; there is no wrap-around.
    atajo(Qt::Key_Right, [this] {
        if (!m_estado.ultima())
            irA(m_estado.posicion() + 1);
    });
    atajo(Qt::Key_Left, [this] {
        if (!m_estado.primera())
            irA(m_estado.posicion() - 1);
    });
    // Stays hidden until abrir.
    hide();
}

void TourOverlay::abrir()
{
    m_estado.abrir();
    setGeometry(parentWidget()->rect());
    mostrarActual();
    show();
    raise();
    m_derecho->setFocus(Qt::OtherFocusReason);
}

void TourOverlay::irA(int posicion)
{
    m_estado.irA(posicion);
    mostrarActual();
}

void TourOverlay::despues()
{
    if (m_estado.abierto()) {
        mostrarActual();
        return;
    }
    hide();
}

void TourOverlay::mostrarActual()
{
    // Zero means not measured yet; the measurement runs once, on the first card shown.
    if (m_altoTexto == 0) {
        // Room for the longest text in the sheet's font, so the buttons stay put from card to card.
        m_texto->ensurePolished();
        // With the margins set above (28 left, 16 right), the text width is 460 − 28 − 16 − 12 =
        // 404.
        const int ancho = CARD_WIDTH - m_tarjeta->layout()->contentsMargins().left()
            - m_tarjeta->layout()->contentsMargins().right() - TEXT_RIGHT;
        for (const TarjetaTour& t : TOUR) {
            m_texto->setText(qs(t.texto));
            m_altoTexto = std::max(m_altoTexto, m_texto->heightForWidth(ancho));
        }
        m_texto->setMinimumHeight(m_altoTexto);
    }
    const TarjetaTour& t = m_estado.actual();
    m_simbolo->setText(qs(t.simbolo));
    m_titulo->setText(qs(t.titulo));
    m_texto->setText(qs(t.texto));
    for (int i = 0; i < static_cast<int>(m_puntos.size()); ++i) {
        // The style sheet reads the "actual" property, and repolish makes it apply the new value.
        m_puntos[static_cast<std::size_t>(i)]->setProperty("actual", i == m_estado.posicion());
        ui::repolish(m_puntos[static_cast<std::size_t>(i)]);
    }
    m_izquierdo->setText(m_estado.textoIzquierdo());
    m_derecho->setText(m_estado.textoDerecho());
    // Placed now, so no frame shows the card at its old size.
    m_tarjeta->layout()->activate();
    m_tarjeta->adjustSize();
    // Horizontal centering; the vertical offset is clamped at 0 so a card taller than the layer
    // starts at the top instead of above it.
    m_tarjeta->move((width() - m_tarjeta->width()) / 2, std::max(0, (height() - m_tarjeta->height()) / 2));
}

bool TourOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Recenters the card at its current size, with the same rule as mostrarActual.
        m_tarjeta->move((width() - m_tarjeta->width()) / 2, std::max(0, (height() - m_tarjeta->height()) / 2));
    }
    // Returns the base result, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TourOverlay::mousePressEvent(QMouseEvent* event)
{
    // The dimmed window under the tour takes no clicks while it is open.
    event->accept();
}

void TourOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Black at alpha 140 of 255 dims the window behind the card.
    p.fillRect(rect(), QColor(0, 0, 0, 140));
}

}  // namespace cx::shell
