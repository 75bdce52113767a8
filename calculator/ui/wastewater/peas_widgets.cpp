/*
 * Builds and registers the lift-station panel's custom widgets: a read-only monospace box showing
 * one field, and a checklist of tick boxes in two groups with a counter, group summaries and a
 * coloured progress bar. Each widget subscribes to the calculator's field store in its constructor
 * and keeps the token. It redraws from the store in refrescar whenever a matching field id
 * changes, and unsubscribes in its destructor. refrescar also runs once at construction, so a new
 * widget shows the store's current values. Ticks flow the other way: a toggled box writes "1" or
 * "" into its own field through typed, and the counter, summaries and percentage are read back
 * from the store.
 */
#include "peas_widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "calculator/modules/wastewater/peas.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "common/number.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

// ── monospace text ──

PeasTextoMono::PeasTextoMono(Calculadora& calc, std::string campo, int maxLineas, QWidget* parent)
    : QFrame(parent), m_calc(calc), m_campo(std::move(campo)), m_maxLineas(maxLineas)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(qs(m_campo));
    m_texto->setReadOnly(true);
    m_texto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_texto->setStyleSheet("font-family: 'JetBrains Mono'; font-size: 12px;");
    v->addWidget(m_texto);
    // The store calls this for every changed field id, so the id is filtered to this widget's own
    // field; the token is what the destructor needs to detach.
    m_token = calc.fields().subscribe([this](const std::string& id) {
        if (id == m_campo)
            refrescar();
    });
    refrescar();
}

PeasTextoMono::~PeasTextoMono()
{
    // The subscription lambda captures this, so it must be removed before the widget dies or the
    // store would call into a destroyed object.
    m_calc.fields().unsubscribe(m_token);
}

void PeasTextoMono::refrescar()
{
    const QString t = qs(m_calc.fields().text(m_campo));
    // The text is replaced only when it differs, because setPlainText resets the cursor, selection
    // and scroll position; an unchanged refresh leaves a user's selection intact.
    if (m_texto->toPlainText() != t)
        m_texto->setPlainText(t);
    // As tall as its lines (the short scheme needs no scroll bar), up to the cap.
    const int lineas = std::clamp(static_cast<int>(t.count('\n')) + 1, 3, m_maxLineas);
    const QFontMetrics fm(m_texto->font());
    // Height is lines × line spacing plus a fixed 24 px. Five newlines give 6 lines, so 6 × 17 +
    // 24 = 126 px at a 17 px spacing. Empty text counts as 1 line and is raised to 3; past
    // m_maxLineas the box stops growing and scrolls. std::clamp needs m_maxLineas ≥ 3, and the
    // registered caps are 16 and 28.
    m_texto->setFixedHeight(lineas * fm.lineSpacing() + 24);
}

// ── checklist ──

PeasBarra::PeasBarra(QWidget* parent) : QWidget(parent)
{
    setObjectName("peas-ck-barra");
    // Only the width follows the layout; the bar is always 10 px tall.
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PeasBarra::mostrar(int pct)
{
    // Out-of-range input is pinned, so 120 paints as 100 and -5 as 0.
    m_pct = std::clamp(pct, 0, 100);
    update();
}

void PeasBarra::paintEvent(QPaintEvent*)
{
    const Theme& t = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    p.setBrush(t.border);
    p.drawRoundedRect(r, 5, 5);
    // At 0 % only the rounded track is drawn.
    if (m_pct <= 0)
        return;
    // The fill width is proportional to the percentage: a 250 px bar at 40 % fills 100 px.
    const QRectF lleno(r.x(), r.y(), r.width() * m_pct / 100.0, r.height());
    // From 85 % up, a left-to-right gradient runs from the success colour to the accent across the
    // filled part only.
    if (m_pct >= 85) {
        QLinearGradient g(lleno.topLeft(), lleno.topRight());
        g.setColorAt(0, t.success);
        g.setColorAt(1, t.accent);
        p.setBrush(g);
    } else {
        // Below 30 is danger, 30–59 warning, and 60–84 success; 45 % paints amber.
        p.setBrush(m_pct < 30 ? t.danger : m_pct < 60 ? t.warning : t.success);
    }
    p.drawRoundedRect(lleno, 5, 5);
}

PeasChecklist::PeasChecklist(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    // The widget's object name is the checklist kind's name, so it can be found by that id.
    setObjectName(qs(std::string(peas::CHECKLIST.name)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    // The two groups one under the other: a tick box's text does not wrap, and side by side
    // the longest items would not fit a 1024-wide window.
    const std::pair<const char*, const std::vector<peas::ItemChecklist>*> grupos[] = {
        {"DOCUMENTOS REQUERIDOS · 10 ítems", &peas::CHECKLIST_DOCS()},
        {"CRITERIOS TÉCNICOS — EMPRESA SANITARIA · 10 ítems", &peas::CHECKLIST_CRITERIOS()},
    };
    for (const auto& [titulo, items] : grupos) {
        auto* t = plainLabel(titulo, "cxFieldLabel", this);
        t->setWordWrap(true);
        v->addWidget(t);
        auto* lista = new QVBoxLayout();
        lista->setContentsMargins(6, 0, 6, 0);
        lista->setSpacing(4);
        for (const peas::ItemChecklist& i : *items) {
            // Each box shows the item's number, two spaces, then its text.
            auto* c = new QCheckBox(QString::fromUtf8(i.numero) + "  " + QString::fromUtf8(i.texto), this);
            c->setObjectName(i.id);
            const std::string id = i.id;
            // The write is skipped when the store already agrees with the box, so no redundant
            // typed call is made. A stored "1" means ticked, and unticking stores an empty string.
            connect(c, &QCheckBox::toggled, this, [this, id](bool on) {
                if ((m_calc.fields().text(id) == "1") != on)
                    m_calc.typed(id, on ? "1" : "");
            });
            lista->addWidget(c);
            // The id and box pairs drive both refrescar and the row tints in paintEvent.
            m_casillas.emplace_back(id, c);
        }
        v->addLayout(lista);
    }
    m_contador = plainLabel("", "cxFieldLabel", this);
    m_contador->setObjectName(peas::CAMPO_AVANCE);
    v->addWidget(m_contador);
    m_barra = new PeasBarra(this);
    v->addWidget(m_barra);
    auto* escala = new QHBoxLayout();
    escala->addWidget(plainLabel("0%", "cxHint", this));
    escala->addStretch(1);
    escala->addWidget(plainLabel("50% — En progreso", "cxHint", this));
    escala->addStretch(1);
    escala->addWidget(plainLabel("100% — Listo para presentar", "cxHint", this));
    v->addLayout(escala);
    m_grupos = plainLabel("", "cxHint", this);
    v->addWidget(m_grupos);
    // Refreshes on any id starting "peas-ck-" or "ck-peas-", which covers the item fields and the
    // progress fields.
    m_token = calc.fields().subscribe([this](const std::string& id) {
        if (id.starts_with("peas-ck-") || id.starts_with("ck-peas-"))
            refrescar();
    });
    refrescar();
}

PeasChecklist::~PeasChecklist()
{
    m_calc.fields().unsubscribe(m_token);
}

void PeasChecklist::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    for (auto& [id, c] : m_casillas) {
        // A box counts as ticked when its field is non-empty and not "0".
        const bool on = !fs.text(id).empty() && fs.text(id) != "0";
        if (c->isChecked() != on) {
            // Blocking signals keeps setChecked from firing toggled, so syncing from the store
            // never writes back through typed.
            QSignalBlocker b(c);
            c->setChecked(on);
        }
    }
    // Repaints this widget so the green row tints follow the new tick states.
    update();  // the tint behind the ticked items
    m_contador->setText(qs(fs.text(peas::CAMPO_AVANCE)));
    m_grupos->setText(qs(fs.text(peas::CAMPO_AVANCE_DOCS) + " · " + fs.text(peas::CAMPO_AVANCE_CRIT)));
    // Missing or non-numeric text gives 0 through value_or; a fractional value is truncated, so
    // 87.9 shows as 87.
    m_barra->mostrar(static_cast<int>(parseFirstNumber(fs.text(peas::CAMPO_PCT)).value_or(0)));
}

void PeasChecklist::paintEvent(QPaintEvent*)
{
    // A ticked item's row is tinted green, drawn behind the tick box so it keeps its own style.
    const Theme& t = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.okRowBg);
    // The boxes are children of this widget, so their geometry is in its coordinates. Each tint is
    // the box rectangle widened 5 px sideways and 2 px vertically, painted before the children
    // draw over it.
    for (const auto& [id, c] : m_casillas)
        if (c->isChecked())
            p.drawRoundedRect(QRectF(c->geometry()).adjusted(-5, -2, 5, 2), 4, 4);
}

void registerPeasWidgets()
{
    // The dimensional scheme box grows to at most 16 lines, and the memoria box to 28.
    registerWidgetKind(
        peas::ESQUEMA, [](Calculadora& c, QWidget* p) { return new PeasTextoMono(c, peas::CAMPO_ESQUEMA, 16, p); });
    registerWidgetKind(
        peas::MEMORIA, [](Calculadora& c, QWidget* p) { return new PeasTextoMono(c, peas::CAMPO_MEMORIA, 28, p); });
    registerWidgetKind(peas::CHECKLIST, [](Calculadora& c, QWidget* p) { return new PeasChecklist(c, p); });
}

}  // namespace cx::ui
