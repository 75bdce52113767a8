/*
 * Shows a catalog block as a table plus, below it, the technical sheet of the selected product,
 * both filled from callbacks of the `CatalogBlock` against the `Calculadora`. The constructor sets
 * up the table, subscribes to the block's topic and builds once through `rebuild`. Each
 * notification on that topic goes to `actualizar`, which refills the table through `construir`
 * only when the rows differ and otherwise refreshes just the sheet. `construir` fills the cells,
 * records each column's natural width and hands them to `ajustarAnchos`, which shrinks columns to
 * the viewport; table resizes and theme changes re-run that work later through queued calls. A row
 * click is also queued, then either opens the row's web link or calls the block's `select`, and
 * the destructor drops the subscription.
 */
#include "catalog_view.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "common/ui/rounded_box.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

// Floor for every row height, including the single placeholder row shown when there are no rows.
constexpr int ROW_HEIGHT = 40;

// Badge colours per manufacturer (white text); others get a slate badge.
QColor colorMarca(const QString& marca)
{
    // Built once on first call; lookup is by exact, case-sensitive name, and any name not listed
    // falls back to the slate colour.
    static const std::map<QString, QColor> colores = {
        {"Sensus", QColor("#0e7490")},
        {"Elster", QColor("#b45309")},
        {"Itron", QColor("#15803d")},
        {"Tavira", QColor("#be123c")},
        {"Lautaro", QColor("#7c3aed")},
        {"Zenner", QColor("#1d4ed8")},
        {"Maddalena", QColor("#a16207")},
        {"Grundfos", QColor("#1e40af")},
        {"Pedrollo", QColor("#0f766e")},
        {"DAB", QColor("#b91c1c")},
        {"Ebara", QColor("#4338ca")},
        {"Wilo", QColor("#15803d")},
        {"Hidrostal", QColor("#9a3412")},
        {"Flygt", QColor("#ca8a04")},
        {"KSB", QColor("#0e7490")},
        {"Bioplastic", QColor("#0369a1")},
        {"Infraplast", QColor("#047857")},
        {"Globalplast", QColor("#6d28d9")},
    };
    auto it = colores.find(marca);
    return it == colores.end() ? QColor("#475569") : it->second;
}

// The maker of a catalog row, drawn as a coloured badge with white text (no widget per row).
constexpr int ROLE_MARCA = Qt::UserRole + 1;

// Paints only items flagged with ROLE_MARCA as a badge; every other item in the column keeps the
// default painting.
class MarcaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(ROLE_MARCA).toBool()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The item background and selection are drawn with the text cleared, so the maker's name
        // is drawn only once, inside the badge.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString marca = o.text;
        o.text.clear();
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const QFont f = fuente(option.font);
        const QFontMetrics fm(f);
        // The badge starts 6 px in and is centred vertically, sized to the text advance plus 14
        // and the font height plus 4; a 40 px name in a 13 px-high font gives a 54×17 box.
        const QRect r(option.rect.left() + 6, option.rect.center().y() - (fm.height() + 4) / 2,
            fm.horizontalAdvance(marca) + 14, fm.height() + 4);
        p->save();
        drawRoundedBox(p, QRectF(r), 8, colorMarca(marca));
        p->setFont(f);
        p->setPen(Qt::white);
        p->drawText(r, Qt::AlignCenter, marca);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(ROLE_MARCA).toBool())
            return QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(fuente(option.font));
        // The badge width plus 12 px of margin around it, so the natural column width computed by
        // `construir` fits the badge.
        return {fm.horizontalAdvance(index.data().toString()) + 14 + 12, fm.height() + 4};
    }

private:
    // Shared by `paint` and `sizeHint`, so the measured size matches what is painted.
    static QFont fuente(QFont f)
    {
        f.setBold(true);
        f.setPixelSize(11);
        return f;
    }
};

}  // namespace

CatalogoWidget::CatalogoWidget(Calculadora& calc, CatalogBlock catalog, QWidget* parent)
    : QWidget(parent), m_calc(calc), m_cat(std::move(catalog))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_tabla = new TablaAjustada(this);
    m_tabla->setObjectName(qs(m_cat.name));
    // Many columns: a smaller face keeps every one of them inside the card.
    m_tabla->setStyleSheet("QTableWidget { font-size: 12px; } QHeaderView::section { font-size: 11px; padding: 4px; }");
    m_tabla->setColumnCount(static_cast<int>(m_cat.columns.size()));
    QStringList titulos;
    for (const std::string& c : m_cat.columns)
        titulos << qs(c);
    m_tabla->setHorizontalHeaderLabels(titulos);
    m_tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_tabla->horizontalHeader()->setStretchLastSection(true);
    m_tabla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets `eventFilter` see the table's resizes so the column widths follow the card's width.
    m_tabla->installEventFilter(this);
    m_tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setMouseTracking(true);
    m_tabla->setCursor(Qt::PointingHandCursor);
    if (m_cat.select)
        m_tabla->setToolTip("Clic en una fila para ver su ficha técnica");
    m_tabla->setItemDelegateForColumn(0, new MarcaDelegate(m_tabla));
    v->addWidget(m_tabla);
    connect(m_tabla, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0 || static_cast<std::size_t>(row) >= m_filas.size())
            return;
        // Copied by value because the queued call runs after this handler, when `m_filas` may
        // already have been replaced.
        const CatalogRow fila = m_filas[static_cast<std::size_t>(row)];
        // The click opens the link only when the block has a web column and the click lands on the
        // table's last column.
        const bool web = m_cat.webColumn && column == m_tabla->columnCount() - 1;
        // The table is redrawn by the selection; let the click finish first.
        QMetaObject::invokeMethod(
            this,
            [this, fila, web] {
                m_calc.guard("catálogo", [&] {
                    if (web)
                        abrirWeb(m_calc, fila.web);
                    else if (m_cat.select)
                        m_cat.select(m_calc, fila.index);
                });
            },
            Qt::QueuedConnection);
    });

    m_ficha = new QFrame(this);
    m_ficha->setObjectName("cxSubCard");
    m_fichaLayout = new QVBoxLayout(m_ficha);
    m_fichaLayout->setContentsMargins(18, 14, 18, 16);
    m_fichaLayout->setSpacing(8);
    v->addWidget(m_ficha);

    // The token is kept so the destructor can unsubscribe; a notification for any other topic is
    // ignored.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == m_cat.topic)
            actualizar();
    });
    rebuild();
}

void CatalogoWidget::actualizar()
{
    std::vector<CatalogRow> filas = m_cat.rows ? m_cat.rows(m_calc) : std::vector<CatalogRow>{};
    // Needs `CatalogRow` equality; unchanged rows skip the costly rebuild and column measuring.
    if (m_construida && filas == m_filas) {
        rebuildFicha();
        return;
    }
    m_filas = std::move(filas);
    construir();
}

CatalogoWidget::~CatalogoWidget()
{
    m_calc.unsubscribe(m_token);
}

void CatalogoWidget::rebuild()
{
    m_filas = m_cat.rows ? m_cat.rows(m_calc) : std::vector<CatalogRow>{};
    construir();
}

void CatalogoWidget::construir()
{
    const Theme& tema = themeOf(this);
    // Clears the placeholder's span before refilling, so a row that spanned every column does not
    // stay merged once real rows arrive.
    m_tabla->clearSpans();
    m_tabla->clearContents();
    const int cols = m_tabla->columnCount();
    if (m_filas.empty()) {
        m_tabla->setRowCount(1);
        m_tabla->setSpan(0, 0, 1, cols);
        auto* it = celdaFija(qs(m_cat.empty), Qt::AlignCenter);
        it->setForeground(tema.text2);
        m_tabla->setItem(0, 0, it);
        m_tabla->setRowHeight(0, ROW_HEIGHT);
    } else {
        m_tabla->setRowCount(static_cast<int>(m_filas.size()));
        const QColor resalte = rowTint(Tone::Green, tema);
        for (int r = 0; r < static_cast<int>(m_filas.size()); ++r) {
            const CatalogRow& f = m_filas[static_cast<std::size_t>(r)];
            auto* marca = celdaFija(qs(f.maker));
            marca->setData(ROLE_MARCA, true);
            m_tabla->setItem(r, 0, marca);
            // Cell values go to columns 1 onward after the maker in column 0; values beyond the
            // last column are dropped.
            for (int c = 0; c < static_cast<int>(f.cells.size()) && c + 1 < cols; ++c) {
                const CatalogCell& cc = f.cells[static_cast<std::size_t>(c)];
                auto* it = celdaFija(qs(cc.text));
                it->setForeground(toneColor(cc.tone, tema));
                if (cc.bold) {
                    QFont fb = it->font();
                    fb.setBold(true);
                    it->setFont(fb);
                }
                m_tabla->setItem(r, c + 1, it);
            }
            if (m_cat.webColumn) {
                // Rows without a link show a dash in the muted colour; otherwise the block's link
                // text, with the block's tip as tooltip or else the URL itself.
                auto* it = celdaFija(f.web.empty() ? QStringLiteral("—") : qs(m_cat.webText), Qt::AlignCenter);
                it->setForeground(f.web.empty() ? tema.text3 : tema.link);
                if (!f.web.empty())
                    it->setToolTip(qs(m_cat.webTip.empty() ? f.web : m_cat.webTip));
                m_tabla->setItem(r, cols - 1, it);
            }
            // Runs after every item of the row is set, so the web cell is tinted too.
            if (f.highlighted)
                for (int c = 0; c < cols; ++c)
                    if (auto* it = m_tabla->item(r, c))
                        it->setBackground(resalte);
        }
    }
    m_tabla->resizeColumnsToContents();
    // Natural widths are measured before any shrinking, plus 4 px; `ajustarAnchos` always starts
    // from them, so repeated resizes never compound reductions.
    m_naturales.assign(static_cast<std::size_t>(cols), 0);
    for (int c = 0; c < cols; ++c)
        m_naturales[static_cast<std::size_t>(c)] = m_tabla->columnWidth(c) + 4;
    ajustarAnchos();
    m_construida = true;
    rebuildFicha();
}

void CatalogoWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Queued so the rebuild reads the new theme's colours once the style change has been applied.
    if (event->type() == QEvent::StyleChange)  // a new theme: the marks take its colours
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
}

bool CatalogoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabla && event->type() == QEvent::Resize) {
        auto* re = static_cast<QResizeEvent*>(event);
        // Only width changes matter; the call is queued so the viewport width has settled when it
        // is read.
        if (re->size().width() != re->oldSize().width())
            QMetaObject::invokeMethod(
                this, [this] { ajustarAnchos(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CatalogoWidget::ajustarAnchos()
{
    if (m_naturales.empty())
        return;
    // The table fits the card: text columns give up width (and wrap) before anything scrolls.
    const int disponible = m_tabla->viewport()->width() - 2;
    std::vector<int> anchos = m_naturales;
    constexpr int MINIMO = 84;    // a wrapped text column keeps a word per line
    constexpr int ESTRECHO = 46;  // a figure column keeps its figures
    // Takes the overflow proportionally from each listed column's room above `minimo`. For
    // example, with 600 px available, a total of 700, and columns of 200 and 150 with a minimum of
    // 84, the room is 116 + 66 = 182, the share is 100/182 ≈ 0.549, and the cuts are 64 and 37,
    // giving 136 and 113. The share is capped at 1, so no column drops below `minimo`. Nothing
    // shrinks while the viewport is 200 px or less.
    auto reducir = [&](const std::vector<int>& cols, int minimo) {
        int suma = 0;
        for (int w : anchos)
            suma += w;
        if (disponible <= 200 || suma <= disponible)
            return;
        int reducible = 0;
        for (int c : cols)
            reducible += std::max(0, anchos[static_cast<std::size_t>(c)] - minimo);
        const double parte = reducible > 0 ? std::min(1.0, double(suma - disponible) / reducible) : 0;
        for (int c : cols) {
            int& w = anchos[static_cast<std::size_t>(c)];
            w -= static_cast<int>(std::ceil(std::max(0, w - minimo) * parte));
        }
    };
    // First the text columns wrap; then, if still needed, every other column but the badge and
    // the last one (the verdict) gives up its spare room.
    reducir(m_cat.flexible, MINIMO);
    std::vector<int> resto;
    const int ultima = static_cast<int>(anchos.size()) - 1;
    // Column 0 (the badge), the verdict column, the web column and the flexible columns are left
    // out of the second pass.
    for (int c = 1; c <= ultima; ++c)
        if (c != m_cat.verdict && !(m_cat.webColumn && c == ultima)
            && std::find(m_cat.flexible.begin(), m_cat.flexible.end(), c) == m_cat.flexible.end())
            resto.push_back(c);
    reducir(resto, ESTRECHO);
    for (int c = 0; c < static_cast<int>(anchos.size()); ++c)
        m_tabla->setColumnWidth(c, anchos[static_cast<std::size_t>(c)]);
    // Rows grow to their wrapped text with 6 px of padding but never below ROW_HEIGHT; the
    // placeholder row keeps its fixed height.
    if (!m_filas.empty()) {
        m_tabla->resizeRowsToContents();
        for (int r = 0; r < m_tabla->rowCount(); ++r)
            m_tabla->setRowHeight(r, std::max(ROW_HEIGHT, m_tabla->rowHeight(r) + 6));
    }
    m_tabla->ajustarAltura();
}

// Empties a layout: its widgets and those of the layouts nested in it go too.
static void vaciar(QLayout* layout)
{
    // Widgets are hidden at once and deleted later, so they vanish immediately even if an event
    // for them is still pending. Nested layouts are emptied recursively, and deleting a layout's
    // item deletes that layout.
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* l = it->layout()) {
            vaciar(l);
        }
        delete it;
    }
}

void CatalogoWidget::rebuildFicha()
{
    vaciar(m_fichaLayout);
    // With no sheet callback, or a callback that returns nothing, the whole frame is hidden.
    const std::optional<CatalogSheet> ficha = m_cat.sheet ? m_cat.sheet(m_calc) : std::nullopt;
    m_ficha->setVisible(ficha.has_value());
    if (!ficha)
        return;
    const Theme& tema = themeOf(this);
    m_fichaLayout->addWidget(plainLabel(ficha->title, "cxCardTitle", m_ficha));

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    // Fields are laid out three per row; field 4 lands at row 1, column 1.
    const int porFila = 3;
    for (int i = 0; i < static_cast<int>(ficha->lines.size()); ++i) {
        const auto& [campo, valor] = ficha->lines[static_cast<std::size_t>(i)];
        auto* box = new QWidget(m_ficha);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(0);
        auto* c = new QLabel(qs(campo), box);
        c->setTextFormat(Qt::PlainText);
        c->setObjectName("cxFieldLabel");
        auto* val = new QLabel(qs(valor), box);
        val->setTextFormat(Qt::PlainText);
        val->setWordWrap(true);
        val->setStyleSheet("font-weight: 600;");
        bl->addWidget(c);
        bl->addWidget(val);
        grid->addWidget(box, i / porFila, i % porFila);
    }
    for (int c = 0; c < porFila; ++c)
        grid->setColumnStretch(c, 1);
    m_fichaLayout->addLayout(grid);

    // The verification table and its verdict appear only when the sheet has checks; the verdict is
    // green when `verdictOk` is set and red otherwise.
    if (!ficha->checks.empty()) {
        m_fichaLayout->addWidget(plainLabel("🔍 Verificación vs Punto de Diseño", "cxCardTitle", m_ficha));
        auto* t = new TablaAjustada(m_ficha);
        t->setObjectName("bom-cat-verificacion");
        t->setColumnCount(3);
        t->setHorizontalHeaderLabels({"Criterio", "Resultado", "Estado"});
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->setRowCount(static_cast<int>(ficha->checks.size()));
        for (int r = 0; r < t->rowCount(); ++r) {
            const auto& [crit, res, ok] = ficha->checks[static_cast<std::size_t>(r)];
            t->setItem(r, 0, celdaFija(qs(crit)));
            t->setItem(r, 1, celdaFija(qs(res)));
            auto* e = celdaFija(ok ? "✓ OK" : "✗ Insuf.");
            e->setForeground(toneColor(ok ? Tone::Green : Tone::Red, tema));
            t->setItem(r, 2, e);
            t->setRowHeight(r, 34);
        }
        t->ajustarAltura();
        m_fichaLayout->addWidget(t);
        auto* ver = plainLabel(ficha->verdict, "bom-cat-veredicto", m_ficha);
        const QColor c = toneColor(ficha->verdictOk ? Tone::Green : Tone::Red, tema);
        ver->setStyleSheet(QString("font-weight: 700; color: %1;").arg(c.name()));
        m_fichaLayout->addWidget(ver);
    }

    // The observations heading is added even when the notes are empty.
    auto* obsT = new QLabel("Observaciones:", m_ficha);
    obsT->setObjectName("cxFieldLabel");
    m_fichaLayout->addWidget(obsT);
    auto* obs = new QLabel(qs(ficha->notes), m_ficha);
    obs->setTextFormat(Qt::PlainText);
    obs->setWordWrap(true);
    m_fichaLayout->addWidget(obs);
    if (!ficha->web.empty()) {
        auto* web = button("📄 " + ficha->web, m_ficha);
        web->setObjectName("cxFichaWeb");
        // The button's lambda keeps its own copy of the URL, independent of the local `ficha`.
        const std::string url = ficha->web;
        connect(web, &QPushButton::clicked, this,
            [this, url] { m_calc.guard("ficha técnica", [&] { abrirWeb(m_calc, url); }); });
        auto* row = new QHBoxLayout();
        row->addWidget(web);
        row->addStretch();
        m_fichaLayout->addLayout(row);
    }
}

}  // namespace cx::ui
