/*
 * Builds and registers the treatment-plant widgets: a technology summary label, the memoria in a
 * fixed-height monospace box, and a two-column submission checklist with a counter and a progress
 * bar. Each widget subscribes to field ids in the calculator's field store, rebuilds its display
 * from the store in refrescar, and unsubscribes with the saved token on destruction. The
 * technology label turns the plain info text into escaped HTML and colours the energy note by that
 * field's level. The checklist writes each tick back through typed. Its bar takes its width from
 * "ptas-ck-pct" and its colour from the level of the counter field, not from the percentage
 * itself.
 */
#include "ptas_widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "calculator/modules/wastewater/ptas.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "common/number.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

// ── technology ──

PtasInfoTecnologia::PtasInfoTecnologia(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName("cxResult");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 10, 14, 10);
    m_texto = new QLabel(this);
    m_texto->setObjectName(ptas::CAMPO_INFO);
    // Rich text is needed for the bold first line, the line breaks and the coloured energy span
    // built in refrescar.
    m_texto->setTextFormat(Qt::RichText);
    m_texto->setWordWrap(true);
    v->addWidget(m_texto);
    m_token = calc.fields().subscribe([this](const std::string& id) {
        // Either field changing rebuilds the whole label, since both feed one HTML string.
        if (id == ptas::CAMPO_INFO || id == ptas::CAMPO_ENERGIA)
            refrescar();
    });
    refrescar();
}

PtasInfoTecnologia::~PtasInfoTecnologia()
{
    m_calc.fields().unsubscribe(m_token);
}

void PtasInfoTecnologia::changeEvent(QEvent* event)
{
    // The base handler runs first, so the new style is applied before refrescar reads the theme
    // colours.
    QFrame::changeEvent(event);
    // A new theme: the energy note takes its colours once the new style sheet is in place.
    if (event->type() == QEvent::StyleChange)
        refrescar();
}

void PtasInfoTecnologia::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    const QStringList lineas = qs(fs.text(ptas::CAMPO_INFO)).split('\n');
    QString html;
    for (int i = 0; i < lineas.size(); ++i) {
        // Each line is escaped, so a "<" or "&" in the module's text is shown literally and not
        // read as markup.
        const QString l = lineas[i].toHtmlEscaped();
        // Lines "A\nB\nC" become "<b>A</b><br>B<br>C": only the first line is bold.
        html += i == 0 ? "<b>" + l + "</b>" : "<br>" + l;
    }
    const Theme& t = themeOf(this);
    // Only a Red level paints the note in the danger text colour; every other level, including
    // none, uses the success text colour.
    const QColor color = fs.level(ptas::CAMPO_ENERGIA) == Level::Red ? t.dangerText : t.successText;
    // color.name() gives "#rrggbb" for the inline style, and the note text is escaped like the
    // other lines.
    html += QString("<span style='color:%1; font-weight:600;'>%2</span>")
                .arg(color.name(), qs(fs.text(ptas::CAMPO_ENERGIA)).toHtmlEscaped());
    m_texto->setText(html);
}

// ── memoria ──

PtasMemoria::PtasMemoria(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName(qs(std::string(ptas::MEMORIA.name)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(ptas::CAMPO_MEMORIA);
    m_texto->setReadOnly(true);
    m_texto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_texto->setStyleSheet("font-family: 'JetBrains Mono'; font-size: 12px;");
    // Unlike the lift-station box, this one does not size itself to its lines; it stays between
    // 380 and 480 px and scrolls beyond that.
    m_texto->setMinimumHeight(380);
    m_texto->setMaximumHeight(480);
    v->addWidget(m_texto);
    m_token = calc.fields().subscribe([this](const std::string& id) {
        if (id == ptas::CAMPO_MEMORIA)
            refrescar();
    });
    refrescar();
}

PtasMemoria::~PtasMemoria()
{
    m_calc.fields().unsubscribe(m_token);
}

void PtasMemoria::refrescar()
{
    const QString t = qs(m_calc.fields().text(ptas::CAMPO_MEMORIA));
    // Only a real change replaces the text, so a user's selection survives repeated notifications.
    if (m_texto->toPlainText() != t)
        m_texto->setPlainText(t);
}

// ── checklist ──

PtasBarra::PtasBarra(QWidget* parent) : QWidget(parent)
{
    setObjectName("ptas-ck-barra");
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PtasBarra::mostrar(int pct, Level nivel)
{
    m_pct = std::clamp(pct, 0, 100);
    // The level is stored with the percentage because the colour comes from it, not from the
    // width.
    m_nivel = nivel;
    update();
}

void PtasBarra::paintEvent(QPaintEvent*)
{
    const Theme& t = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = rect();
    p.setBrush(t.border);
    p.drawRoundedRect(r, 5, 5);
    // At 0 % only the track is drawn, whatever the level.
    if (m_pct <= 0)
        return;
    // Green maps to success and Amber to warning; Red, None and any other level paint danger.
    const QColor c = m_nivel == Level::Green ? t.success : m_nivel == Level::Amber ? t.warning : t.danger;
    p.setBrush(c);
    // The fill is proportional: 60 % of a 200 px bar is 120 px wide.
    p.drawRoundedRect(QRectF(r.x(), r.y(), r.width() * m_pct / 100.0, r.height()), 5, 5);
}

PtasChecklist::PtasChecklist(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    setObjectName(qs(std::string(ptas::CHECKLIST.name)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    // Each group gets one grid column, with its title in row 0 and its items from row 1 down.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    const std::pair<const char*, const std::vector<ptas::ItemChecklist>*> columnas[] = {
        {"Antecedentes requeridos:", &ptas::CHECKLIST_DOCS()},
        {"Criterios técnicos Seremi:", &ptas::CHECKLIST_CRITERIOS()},
    };
    int col = 0;
    for (const auto& [titulo, items] : columnas) {
        grid->addWidget(plainLabel(titulo, "cxFieldLabel", this), 0, col);
        int fila = 1;
        for (const ptas::ItemChecklist& i : *items) {
            // Unlike the lift-station list, the box shows only the item text, with no number.
            auto* c = new QCheckBox(QString::fromUtf8(i.texto), this);
            c->setObjectName(i.id);
            const std::string id = i.id;
            // The store is written only when it disagrees with the box: "1" when ticked, an empty
            // string when not.
            connect(c, &QCheckBox::toggled, this, [this, id](bool on) {
                if ((m_calc.fields().text(id) == "1") != on)
                    m_calc.typed(id, on ? "1" : "");
            });
            grid->addWidget(c, fila++, col);
            m_casillas.emplace_back(id, c);
        }
        // Both columns stretch equally, so the groups share the width.
        grid->setColumnStretch(col, 1);
        ++col;
    }
    v->addLayout(grid);
    m_contador = plainLabel("", "cxHint", this);
    m_contador->setObjectName(ptas::CAMPO_AVANCE);
    v->addWidget(m_contador);
    m_barra = new PtasBarra(this);
    v->addWidget(m_barra);
    m_token = calc.fields().subscribe([this](const std::string& id) {
        // This filter is broad: any id starting "ck-" refreshes, along with the counter and the
        // percentage field.
        if (id == ptas::CAMPO_AVANCE || id == "ptas-ck-pct" || id.starts_with("ck-"))
            refrescar();
    });
    refrescar();
}

PtasChecklist::~PtasChecklist()
{
    m_calc.fields().unsubscribe(m_token);
}

void PtasChecklist::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    for (auto& [id, c] : m_casillas) {
        const bool on = !fs.text(id).empty() && fs.text(id) != "0";
        if (c->isChecked() != on) {
            // Blocking signals stops toggled from firing while the box is synced, so refreshing
            // never calls typed.
            QSignalBlocker b(c);
            c->setChecked(on);
        }
    }
    m_contador->setText(qs(fs.text(ptas::CAMPO_AVANCE)));
    // Text without a number shows an empty bar through value_or(0); 72.6 is truncated to 72.
    const int pct = static_cast<int>(parseFirstNumber(fs.text("ptas-ck-pct")).value_or(0));
    // The counter field's level, not the percentage, picks the bar's colour.
    m_barra->mostrar(pct, fs.level(ptas::CAMPO_AVANCE));
}

void registerPtasWidgets()
{
    registerWidgetKind(ptas::INFO_TECNOLOGIA, [](Calculadora& c, QWidget* p) { return new PtasInfoTecnologia(c, p); });
    registerWidgetKind(ptas::MEMORIA, [](Calculadora& c, QWidget* p) { return new PtasMemoria(c, p); });
    registerWidgetKind(ptas::CHECKLIST, [](Calculadora& c, QWidget* p) { return new PtasChecklist(c, p); });
}

}  // namespace cx::ui
