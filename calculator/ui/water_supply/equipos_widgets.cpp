/*
 * Builds and registers the water-supply equipment widgets: a headline result, the
 * service-connection diameter combo, the pump catalogue list, the pump chart, the pressurisation
 * questionnaire, and the recommendation with two drawn schemes. Each widget subscribes either to
 * calculator topics, to rebuild when a module publishes new options or curves, or to field ids, to
 * redisplay stored values. Every subscription is undone with its token in the destructor. User
 * actions go back either as typed field values or as module calls run inside m_calc.guard. Some
 * theme refreshes and the pump selection are queued with invokeMethod, so they run after the
 * current event finishes.
 */
#include "equipos_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "calculator/core/links.h"
#include "calculator/modules/water_supply/arranque.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/estanque.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator/modules/water_supply/presurizacion.h"
#include "calculator/ui/blocks/message_blocks.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "calculator/ui/water_supply/bomba_chart.h"
#include "common/format.h"
#include "common/ui/symbols.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

constexpr int ROW_HEIGHT = 40;

// A hydropneumatic tank or an electronic controller beside its pump, as the schemes show them.
class EsquemaDibujo : public QWidget {
public:
    EsquemaDibujo(bool electronico, QWidget* parent) : QWidget(parent), m_electronico(electronico)
    {
        // The drawing uses absolute coordinates, so the widget's size is fixed at 150 × 96.
        setFixedSize(150, 96);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& t = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor linea = t.text2;
        const QColor acento = t.link;
        const QColor agua = t.waterFill;
        // The pump: a circle with its motor and the pipe to the building.
        p.setPen(QPen(linea, 2));
        p.setBrush(Qt::NoBrush);
        // The pump is drawn the same in both variants: the impeller circle, the motor box on its
        // left, the discharge pipe to the right, and a short riser.
        p.drawEllipse(QPointF(38, 70), 14, 14);
        p.drawRect(QRectF(8, 63, 16, 14));
        p.drawLine(QPointF(52, 70), QPointF(142, 70));
        p.drawLine(QPointF(38, 56), QPointF(38, 40));
        if (!m_electronico) {
            // Vertical tank with its membrane and the water below it.
            const QRectF tanque(86, 8, 40, 56);
            p.setBrush(agua);
            p.setPen(Qt::NoPen);
            // Water fills the part of the tank below the membrane line, 6 px under the centre.
            p.drawRect(QRectF(tanque.left(), tanque.center().y() + 6, tanque.width(), tanque.height() / 2 - 6));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(acento, 2));
            p.drawRoundedRect(tanque, 14, 14);
            p.setPen(QPen(acento, 1.5, Qt::DashLine));
            p.drawLine(QPointF(tanque.left() + 4, tanque.center().y() + 6),
                QPointF(tanque.right() - 4, tanque.center().y() + 6));
            p.setPen(QPen(linea, 2));
            // A short pipe joins the tank bottom at y = 64 to the discharge pipe at y = 70.
            p.drawLine(QPointF(106, 64), QPointF(106, 70));
        } else {
            // Controller box with a display and a wire to the motor.
            const QRectF caja(80, 10, 52, 40);
            p.setPen(QPen(acento, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caja, 6, 6);
            p.setBrush(agua);
            p.drawRect(QRectF(88, 17, 36, 13));
            p.setPen(QPen(acento, 1.5));
            p.drawText(QRectF(88, 17, 36, 13), Qt::AlignCenter, "bar");
            p.setPen(QPen(linea, 1.5, Qt::DashLine));
            // A dashed wire runs from the controller across and down to the motor box at x = 16.
            p.drawLine(QPointF(80, 30), QPointF(16, 30));
            p.drawLine(QPointF(16, 30), QPointF(16, 63));
            p.setPen(QPen(linea, 2));
            p.drawLine(QPointF(106, 50), QPointF(106, 70));
        }
    }

private:
    bool m_electronico;
};

}  // namespace

// ── service connection diameter ──

ArrDnChoice::ArrDnChoice(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(plainLabel("Diámetro nominal arranque", "cxFieldLabel", this));
    m_combo = new SymbolComboBox(this);
    m_combo->setObjectName("arr-dn");
    m_combo->setMaximumWidth(520);
    v->addWidget(m_combo);
    // activated fires only on a user choice, never on setCurrentIndex. The stored value is the
    // item's data, not its visible text.
    connect(m_combo, &QComboBox::activated, this,
        [this](int i) { m_calc.typed("arr-dn", m_combo->itemData(i).toString().toStdString()); });
    // A new option list rebuilds the items, while a change of the stored value only reselects.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == arranque::TOPIC_DN)
            rebuild();
    });
    m_fieldToken = calc.fields().subscribe([this](const std::string& id) {
        if (id == "arr-dn")
            select();
    });
    rebuild();
}

ArrDnChoice::~ArrDnChoice()
{
    m_calc.unsubscribe(m_token);
    m_calc.fields().unsubscribe(m_fieldToken);
}

void ArrDnChoice::rebuild()
{
    // Signals are blocked while clearing and refilling, so repopulating the combo emits nothing.
    QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const arranque::OpcionDn& o : arranque::listaDn(m_calc))
        m_combo->addItem(qs(o.texto), qs(o.valor));
    select();
}

void ArrDnChoice::select()
{
    QSignalBlocker block(m_combo);
    // A stored value missing from the list gives -1, and the combo then shows no selection.
    const int i = m_combo->findData(qs(m_calc.fields().text("arr-dn")));
    m_combo->setCurrentIndex(i);
}

// ── pump list ──

BombaLista::BombaLista(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_lista = new QListWidget(this);
    m_lista->setObjectName("bom-lista");
    v->addWidget(m_lista);
    connect(m_lista, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        const QVariant idx = it->data(Qt::UserRole);
        // Heading and notice rows carry no index and are ignored.
        if (!idx.isValid())
            return;
        const auto i = static_cast<std::size_t>(idx.toULongLong());
        // The selection is queued to run after the click handler returns. If it leads to
        // TOPIC_CURVAS, rebuild clears the list and deletes the clicked item, and queuing keeps
        // that outside the handler.
        QMetaObject::invokeMethod(
            this, [this, i] { m_calc.guard("bomba: selección", [&] { bomba::selectBomba(m_calc, i); }); },
            Qt::QueuedConnection);
    });
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == bomba::TOPIC_CURVAS)
            rebuild();
    });
    rebuild();
}

BombaLista::~BombaLista()
{
    m_calc.unsubscribe(m_token);
}

void BombaLista::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The flag stays set until the queued rebuild finishes. Any StyleChange arriving meanwhile,
    // including one raised by rebuild's own setStyleSheet, queues no second rebuild.
    if (event->type() == QEvent::StyleChange && !m_enCambio) {
        // A new theme: redraw with its colours (setting the list's own sheet must not loop).
        m_enCambio = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuild();
                m_enCambio = false;
            },
            Qt::QueuedConnection);
    }
}

void BombaLista::rebuild()
{
    const Theme& t = themeOf(this);
    // The list's style is rebuilt from the current theme on every rebuild.
    m_lista->setStyleSheet(QString("QListWidget { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                                   "padding: 4px; } QListWidget::item { padding: 4px 6px; } "
                                   "QListWidget::item:hover { background: %4; }")
                               .arg(t.surface.name(), t.text.name(), t.borderStrong.name(), t.muted.name()));
    m_lista->clear();
    auto aviso = [this, &t](const QString& texto, bool titulo) {
        auto* it = new QListWidgetItem(texto, m_lista);
        // Notice and heading rows have no flags, so they cannot be selected or clicked.
        it->setFlags(Qt::NoItemFlags);
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        it->setForeground(titulo ? t.text : t.text2);
    };
    const auto& st = bomba::estado(m_calc);
    if (!st.ultimo) {
        aviso(QString::fromUtf8(bomba::listaVacia()), false);
    } else {
        const FieldStore& fs = m_calc.fields();
        // The catalogue is filtered by the brand and type fields.
        const auto lista = bomba::poblarCatalogo(*st.ultimo, fs.text("bom-marca"), fs.text("bom-tipo"));
        if (lista.empty())
            aviso("Sin bombas con este filtro", false);
        bool enCompatibles = false, enFuera = false;
        for (const bomba::EntradaLista& e : lista) {
            // Each heading is added at most once, before the first entry of its kind.
            if (e.compatible && !enCompatibles) {
                aviso("✓ Compatibles con el sistema", true);
                enCompatibles = true;
            } else if (!e.compatible && !enFuera) {
                aviso("— Fuera de rango", true);
                enFuera = true;
            }
            const bomba::BombaCurva& b = bomba::BOMBAS_CAT()[e.indice];
            auto* it = new QListWidgetItem(qs(bomba::textoEntrada(b)), m_lista);
            // The catalogue index stored here is what the click handler reads back.
            it->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(e.indice));
            if (!e.compatible)
                it->setForeground(t.text3);
            // The selected pump is marked bold, prefixed with ▶ and given the selected-row
            // background.
            if (st.seleccionada && *st.seleccionada == e.indice) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
                it->setText("▶ " + it->text());
                it->setBackground(t.selectedRowBg);
            }
        }
    }
    const int filas = std::min(m_lista->count(), 12);
    // Height fits up to 12 rows at 30 px plus 12 px, with at least one row. Five rows give 162 px;
    // twenty give 372 px and scroll. An empty list still gets 42 px.
    m_lista->setFixedHeight(std::max(1, filas) * 30 + 12);
}

// ── pressurisation ──

PresurPreguntas::PresurPreguntas(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const auto& preguntas = presurizacion::PREGUNTAS();
    for (int i = 0; i < static_cast<int>(preguntas.size()); ++i) {
        const presurizacion::Pregunta& p = preguntas[static_cast<std::size_t>(i)];
        // Two questions share each grid row, and each takes three columns: label, Sí and No.
        // Question 3 lands in row 1 at column 3.
        const int fila = i / 2, col = (i % 2) * 3;
        auto* l = plainLabel(p.texto, "cxFieldLabel", this);
        l->setWordWrap(true);
        l->setStyleSheet("font-size: 13px;");
        grid->addWidget(l, fila, col);
        const std::string clave = p.clave;
        auto* si = button("Sí", this);
        auto* no = button("No", this);
        si->setObjectName(qs(presurizacion::campoRespuesta(clave) + "-si"));
        no->setObjectName(qs(presurizacion::campoRespuesta(clave) + "-no"));
        for (QPushButton* b : {si, no}) {
            b->setCheckable(true);
            b->setFixedWidth(52);
        }
        connect(si, &QPushButton::clicked, this, [this, clave] {
            m_calc.guard("presurización", [&] { presurizacion::responder(m_calc, clave, true); });
            // refrescar runs straight after the answer, because a checkable button flips its own
            // state on click. Clicking an already checked "Sí" would uncheck it until the buttons
            // are reset from the store.
            refrescar();
        });
        connect(no, &QPushButton::clicked, this, [this, clave] {
            m_calc.guard("presurización", [&] { presurizacion::responder(m_calc, clave, false); });
            refrescar();
        });
        grid->addWidget(si, fila, col + 1);
        grid->addWidget(no, fila, col + 2);
        m_botones.push_back({si, no});
    }
    // Only the two label columns stretch, so the buttons keep their 52 px width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    m_token = calc.fields().subscribe([this](const std::string& id) {
        // rfind with position 0 is a starts-with test on the "presur-ans-" prefix.
        if (id.rfind("presur-ans-", 0) == 0)
            refrescar();
    });
    refrescar();
}

PresurPreguntas::~PresurPreguntas()
{
    m_calc.fields().unsubscribe(m_token);
}

void PresurPreguntas::refrescar()
{
    const auto& preguntas = presurizacion::PREGUNTAS();
    for (std::size_t i = 0; i < preguntas.size(); ++i) {
        // Only "1" counts as yes; any other value, including an empty one, shows "No" pressed.
        const bool si = m_calc.fields().text(presurizacion::campoRespuesta(preguntas[i].clave)) == "1";
        // m_botones is filled in the same order as PREGUNTAS, so index i pairs each question with
        // its buttons.
        auto [bs, bn] = m_botones[i];
        bs->setChecked(si);
        bn->setChecked(!si);
        bs->setProperty("primary", si);
        // The "primary" property is set on both buttons and then repolished, so the style sheet
        // re-evaluates its property selectors.
        bn->setProperty("primary", !si);
        repolish(bs);
        repolish(bn);
    }
}

PresurReco::PresurReco(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName("cxResult");
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(18);
    auto* izq = new QVBoxLayout();
    izq->setSpacing(6);
    izq->addWidget(plainLabel("Solución recomendada", "cxResultCaption", this));
    m_titulo = plainLabel("", "presur-reco-title", this);
    m_titulo->setWordWrap(true);
    m_titulo->setStyleSheet("font-family: 'Barlow Condensed'; font-size: 24px; font-weight: 700;");
    izq->addWidget(m_titulo);
    m_porque = plainLabel("", "presur-reco-why", this);
    m_porque->setWordWrap(true);
    izq->addWidget(m_porque);
    m_puntajes = plainLabel("", "presur-scores", this);
    m_puntajes->setStyleSheet("font-weight: 700;");
    izq->addWidget(m_puntajes);
    izq->addStretch();
    h->addLayout(izq, 1);
    const char* nombres[2] = {"Estanque hidroneumático", "Controlador electrónico"};
    // Card 0 is the tank scheme and card 1 the electronic controller; EsquemaDibujo gets i == 1 as
    // its controller flag.
    for (int i = 0; i < 2; ++i) {
        auto* card = new QFrame(this);
        card->setObjectName(i == 0 ? "presur-esquema-estanque" : "presur-esquema-electronico");
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(10, 8, 10, 8);
        v->setSpacing(4);
        v->addWidget(new EsquemaDibujo(i == 1, card), 0, Qt::AlignHCenter);
        auto* n = plainLabel(nombres[i], "cxCardTitle", card);
        n->setAlignment(Qt::AlignCenter);
        n->setWordWrap(true);
        v->addWidget(n);
        m_badges[i] = plainLabel("", "cxHint", card);
        m_badges[i]->setAlignment(Qt::AlignCenter);
        v->addWidget(m_badges[i], 0, Qt::AlignHCenter);
        card->setFixedWidth(200);
        m_esquemas[i] = card;
        h->addWidget(card);
    }
    m_token = calc.fields().subscribe([this](const std::string& id) {
        // Any change to a recommendation or score field refreshes the whole panel.
        if (id.rfind("presur-reco-", 0) == 0 || id.rfind("presur-score-", 0) == 0)
            refrescar();
    });
    refrescar();
}

PresurReco::~PresurReco()
{
    m_calc.fields().unsubscribe(m_token);
}

void PresurReco::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this, [this] { refrescar(); }, Qt::QueuedConnection);
}

void PresurReco::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    const Theme& t = themeOf(this);
    m_titulo->setText(qs(fs.text("presur-reco-title")));
    m_porque->setText(qs(fs.text("presur-reco-why")));
    m_puntajes->setText(
        qs("Estanque: " + fs.text("presur-score-tank") + "   ·   Variador: " + fs.text("presur-score-vfd")));
    // Any value other than "electronico", including empty, highlights the tank card.
    const bool electronico = fs.text("presur-reco-sol") == "electronico";
    for (int i = 0; i < 2; ++i) {
        // A card is recommended when its index matches the solution: card 1 for electronic, card 0
        // otherwise.
        const bool recomendado = (i == 1) == electronico;
        const QColor borde = recomendado ? t.successText : t.border;
        // The rule is scoped to the card's object name, so its border and background do not reach
        // the labels inside.
        m_esquemas[i]->setStyleSheet(
            QString("QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 10px; }")
                .arg(m_esquemas[i]->objectName(), t.surface.name())
                .arg(recomendado ? 2 : 1)
                .arg(borde.name()));
        // The recommended card gets a filled success badge with white text; the other gets plain
        // secondary text.
        m_badges[i]->setText(recomendado ? "Recomendado" : "Alternativa");
        m_badges[i]->setStyleSheet(recomendado
                ? QString("background: %1; color: #ffffff; border-radius: 9px; padding: 2px 10px; font-weight: 700;")
                      .arg(t.success.name())
                : QString("color: %1; font-weight: 600;").arg(t.text2.name()));
    }
}

// ── headline result ──

ResultadoDestacado::ResultadoDestacado(Calculadora& calc, std::string valor, std::string nota, QWidget* parent)
    : QFrame(parent), m_calc(calc), m_valor(std::move(valor)), m_nota(std::move(nota))
{
    setObjectName("cxResult");
    setProperty("headline", true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(18, 12, 18, 12);
    h->setSpacing(24);
    auto* izq = new QVBoxLayout();
    izq->setSpacing(0);
    const FieldDecl* decl = calc.fieldDecl(m_valor);
    // Without a field declaration the caption is left empty.
    izq->addWidget(plainLabel(decl ? decl->label : std::string(), "cxResultCaption", this));
    m_texto = plainLabel("", m_valor.c_str(), this);
    m_texto->setProperty("role", "value");
    m_texto->setStyleSheet("font-size: 40px;");
    izq->addWidget(m_texto);
    h->addLayout(izq);
    m_detalle = new QLabel(this);
    m_detalle->setObjectName(qs(m_nota));
    m_detalle->setTextFormat(Qt::RichText);
    m_detalle->setWordWrap(true);
    m_detalle->setStyleSheet("font-size: 14px;");
    h->addWidget(m_detalle, 1, Qt::AlignVCenter);
    // The emphasis field is the note id plus "-em", so "map-result-sub" pairs with
    // "map-result-sub-em"; all three ids trigger a refresh.
    const std::string em = m_nota + "-em";
    m_token = calc.fields().subscribe([this, em](const std::string& changed) {
        if (changed == m_valor || changed == m_nota || changed == em)
            refrescar();
    });
    refrescar();
}

ResultadoDestacado::~ResultadoDestacado()
{
    m_calc.fields().unsubscribe(m_token);
}

void ResultadoDestacado::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    m_texto->setText(qs(fs.text(m_valor)));
    // The note is shown as rich text built by conEnfasis from the note field and its "-em"
    // companion.
    m_detalle->setText(conEnfasis(fs.text(m_nota), fs.text(m_nota + "-em")));
    const char* nivel = levelName(fs.level(m_valor));
    // Repolishing happens only when the level name changes, so an unchanged level costs no
    // restyle.
    if (property("level").toString() != nivel) {
        setProperty("level", nivel);
        repolish(this);
    }
    setToolTip(qs(fs.tooltip(m_valor)));
}

// ── factory ──

void registerEquiposWidgets()
{
    registerWidgetKind(medidor::ADOPTADO,
        [](Calculadora& c, QWidget* p) { return new ResultadoDestacado(c, link::MAP_RESULT, "map-result-sub", p); });
    registerWidgetKind(arranque::DN, [](Calculadora& c, QWidget* p) { return new ArrDnChoice(c, p); });
    registerWidgetKind(bomba::LISTA, [](Calculadora& c, QWidget* p) { return new BombaLista(c, p); });
    registerWidgetKind(bomba::CURVAS, [](Calculadora& c, QWidget* p) { return new BombaChart(c, p); });
    registerWidgetKind(
        presurizacion::CUESTIONARIO, [](Calculadora& c, QWidget* p) { return new PresurPreguntas(c, p); });
    registerWidgetKind(presurizacion::RECOMENDACION, [](Calculadora& c, QWidget* p) { return new PresurReco(c, p); });
}

}  // namespace cx::ui
