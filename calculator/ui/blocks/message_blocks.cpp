/*
 * Builds the widgets of three kinds of block: a message box, a legend of levels and a reference
 * table. MensajeBox listens to the calculator's field store for its own field and for a companion
 * emphasis field, and redraws its text, level, tooltip and visibility on each change and once when
 * built. It drops that subscription when destroyed. conEnfasis builds the escaped rich text used
 * only when emphasis is present. tablaReferencia fills a TablaAjustada, then shares out its
 * columns and fits its height, in that order.
 */
#include "message_blocks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "calculator/ui/blocks/fitted_table.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

// Each non-empty line of enfasis is looked up at its first occurrence in texto and becomes a bold
// span. Example: texto "a b a" with enfasis "a\nb" gives spans [0,1) and [2,3), so the result is
// <b>a</b> <b>b</b> a.
QString conEnfasis(const std::string& texto, const std::string& enfasis)
{
    std::vector<std::pair<std::size_t, std::size_t>> tramos;
    std::size_t inicio = 0;
    // The <= lets the last line, which has no newline after it, be read. An empty enfasis gives
    // one empty fragment and so no span.
    while (inicio <= enfasis.size()) {
        std::size_t fin = enfasis.find('\n', inicio);
        if (fin == std::string::npos)
            fin = enfasis.size();
        const std::string frag = enfasis.substr(inicio, fin - inicio);
        if (!frag.empty())
            if (auto at = texto.find(frag); at != std::string::npos)
                tramos.push_back({at, at + frag.size()});
        inicio = fin + 1;
    }
    // Sorted by start so that one left-to-right pass can emit the plain and bold pieces in order.
    std::sort(tramos.begin(), tramos.end());
    QString html;
    std::size_t pos = 0;
    auto plano = [&html, &texto](std::size_t a, std::size_t b) {
        // Each piece is escaped on its own. Newlines become <br>, since rich text would otherwise
        // run the lines together.
        html += QString::fromStdString(texto.substr(a, b - a)).toHtmlEscaped().replace("\n", "<br>");
    };
    for (const auto& [a, b] : tramos) {
        if (a < pos)
            continue;  // overlapping fragments: the first one wins
        plano(pos, a);
        html += "<b>";
        plano(a, b);
        html += "</b>";
        pos = b;
    }
    plano(pos, texto.size());
    return html;
}

MensajeBox::MensajeBox(Calculadora& calc, const MessageBlock& block, QWidget* parent)
    : QFrame(parent), m_calc(calc), m_id(block.field)
{
    setObjectName("cxResult");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(4);
    if (!block.title.empty())
        v->addWidget(plainLabel(block.title, "cxResultCaption", this));
    m_texto = new SymbolLabel(this);
    m_texto->setObjectName(qs(m_id));
    m_texto->setTextFormat(Qt::RichText);
    m_texto->setWordWrap(true);
    m_texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_texto->setStyleSheet("font-size: 14px;");
    v->addWidget(m_texto);
    if (!block.note.empty()) {
        auto* n = plainLabel(block.note, "cxHint", this);
        n->setWordWrap(true);
        v->addWidget(n);
    }
    // The emphasis lives in a second field, the id with "-em" appended. A change to either field
    // refreshes the box.
    const std::string em = m_id + "-em";
    m_token = calc.fields().subscribe([this, em](const std::string& changed) {
        if (changed == m_id || changed == em)
            refrescar();
    });
    refrescar();
}

MensajeBox::~MensajeBox()
{
    m_calc.fields().unsubscribe(m_token);
}

void MensajeBox::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    const std::string& t = fs.text(m_id);
    // Without emphasis the message is plain text, which the label lays out (its symbols from their
    // pictures) far faster than a rich-text document.
    if (const std::string& em = fs.text(m_id + "-em"); em.empty()) {
        m_texto->setTextFormat(Qt::PlainText);
        m_texto->setText(qs(t));
    } else {
        m_texto->setTextFormat(Qt::RichText);
        m_texto->setText(conEnfasis(t, em));
    }
    // The level property is set, and the frame repolished, only when the level name differs from
    // the one already set.
    const char* nivel = levelName(fs.level(m_id));
    if (property("level").toString() != nivel) {
        setProperty("level", nivel);
        repolish(this);
    }
    setToolTip(qs(fs.tooltip(m_id)));
    setVisible(fs.visible(m_id) && !t.empty());
}

QWidget* tablaReferencia(const RefTableBlock& ref, QWidget* parent)
{
    auto* t = new TablaAjustada(parent);
    t->setObjectName(qs(ref.name));
    t->setColumnCount(static_cast<int>(ref.columns.size()));
    QStringList cols;
    for (const std::string& c : ref.columns)
        cols << qs(c);
    t->setHorizontalHeaderLabels(cols);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setRowCount(static_cast<int>(ref.rows.size()));
    for (int r = 0; r < t->rowCount(); ++r) {
        const auto& fila = ref.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(fila.size()); ++c)
            t->setItem(r, c, celdaFija(qs(fila[static_cast<std::size_t>(c)])));
        t->setRowHeight(r, 34);
    }
    // Polished first so that the fonts from the style sheet are in place before repartirColumnas
    // measures the texts.
    t->ensurePolished();
    t->repartirColumnas();
    t->ajustarAltura();
    return t;
}

QWidget* leyendaNiveles(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName("cx-leyenda");
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(4, 0, 4, 0);
    h->setSpacing(14);
    const Theme& t = themeOf(w);
    const std::pair<QColor, const char*> items[] = {
        {t.success, "En norma"}, {t.warning, "Al límite"}, {t.danger, "Fuera de norma"}};
    for (const auto& [color, texto] : items) {
        auto* l =
            new QLabel(QString("<span style='color:%1; font-size:16px;'>●</span> %2").arg(color.name(), texto), w);
        l->setTextFormat(Qt::RichText);
        l->setObjectName("cxHint");
        h->addWidget(l);
    }
    h->addWidget(plainLabel("· pase el cursor sobre cada resultado para ver la norma", "cxHint", w));
    h->addStretch();
    return w;
}

}  // namespace cx::ui
