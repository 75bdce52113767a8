#include "fitted_table.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "common/ui/symbol_delegate.h"

namespace cx::ui {

TablaAjustada::TablaAjustada(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setItemDelegate(new SymbolItemDelegate(this));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TablaAjustada::ajustarAltura()
{
    int h = horizontalHeader()->height() + 4;
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    if (horizontalHeader()->length() > viewport()->width() + 1)
        h += horizontalScrollBar()->sizeHint().height();
    setFixedHeight(h);
}

void TablaAjustada::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    aplicarReparto();
    ajustarAltura();
}

namespace {
constexpr int HOLGURA = 14;  // a cell's padding on both sides

// The header's titles are drawn bold; measured so, they never come out short.
QFontMetrics metricaTitulos(const QHeaderView* h)
{
    QFont f = h->font();
    f.setBold(true);
    return QFontMetrics(f);
}
}  // namespace

void TablaAjustada::repartirColumnas()
{
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::Alignment(Qt::TextWordWrap));
    m_naturales.assign(static_cast<std::size_t>(columnCount()), 0);
    m_minimos.assign(static_cast<std::size_t>(columnCount()), 0);
    const QFontMetrics fm = metricaTitulos(h);
    // Every row counts (the view's own measure looks only at the rows in sight, none yet).
    QStyleOptionViewItem opcion;
    initViewItemOption(&opcion);
    auto palabraMasLarga = [](const QFontMetrics& m, const QString& t) {
        int w = 0;
        for (const QString& p : t.split(u' ', Qt::SkipEmptyParts))
            w = std::max(w, m.horizontalAdvance(p));
        return w;
    };
    const QFontMetrics fc = fontMetrics();
    for (int c = 0; c < columnCount(); ++c) {
        int celdas = 0, palabra = palabraMasLarga(fm, model()->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < rowCount(); ++r) {
            // A cell across several columns (a heading, the empty-state line) is no column's need.
            if (columnSpan(r, c) > 1)
                continue;
            const QModelIndex i = model()->index(r, c);
            const int celda = itemDelegateForIndex(i)->sizeHint(opcion, i).width();
            celdas = std::max(celdas, celda);
            // The word as the cell draws it: the cell's measure, in the share the word takes of its
            // text (the cells' style may set a font of their own).
            const QString t = i.data().toString();
            const int enTabla = fc.horizontalAdvance(t);
            if (enTabla > 0)
                palabra =
                    std::max(palabra, static_cast<int>(static_cast<long>(celda) * palabraMasLarga(fc, t) / enTabla));
        }
        m_naturales[static_cast<std::size_t>(c)] =
            std::max(celdas, fm.horizontalAdvance(model()->headerData(c, Qt::Horizontal).toString())) + HOLGURA;
        m_minimos[static_cast<std::size_t>(c)] = std::min(palabra + HOLGURA, m_naturales[static_cast<std::size_t>(c)]);
    }
    m_altoTitulos = h->sizeHint().height();  // one line
    m_altoFila = rowCount() > 0 ? rowHeight(0) : 34;
    aplicarReparto();
}

void TablaAjustada::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    // Another font or style: the texts need other widths.
    if (!m_naturales.empty() && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        QMetaObject::invokeMethod(
            this, [this] { repartirColumnas(); }, Qt::QueuedConnection);
}

void TablaAjustada::aplicarReparto()
{
    const int n = static_cast<int>(m_naturales.size());
    if (n == 0 || n != columnCount())
        return;
    const int ancho = viewport()->width();
    if (ancho <= 0)
        return;
    long suma = 0;
    for (int v : m_naturales)
        suma += v;
    std::vector<int> w(m_naturales.size(), 0);
    if (suma <= ancho) {
        // Every title on one line: the room to spare goes in proportion to each column's need.
        int dado = 0;
        for (int c = 0; c < n; ++c) {
            w[c] = m_naturales[c] + static_cast<int>((ancho - suma) * m_naturales[c] / std::max(1L, suma));
            dado += w[c];
        }
        w[n - 1] += ancho - dado;
    } else {
        // Short of room: titles and texts wrap between words. Each column gets its longest word,
        // and what is left goes to the columns by how much more they would need on one line.
        long minimos = 0, deseo = 0;
        for (int c = 0; c < n; ++c) {
            minimos += m_minimos[c];
            deseo += m_naturales[c] - m_minimos[c];
        }
        const long sobra = std::max(0L, ancho - minimos);
        int dado = 0;
        for (int c = 0; c < n; ++c) {
            w[c] = minimos > ancho
                ? static_cast<int>(static_cast<long>(m_minimos[c]) * ancho / std::max(1L, minimos))
                : m_minimos[c] + static_cast<int>(sobra * (m_naturales[c] - m_minimos[c]) / std::max(1L, deseo));
            dado += w[c];
        }
        w[n - 1] += ancho - dado;
    }
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, w[c]);
    // The header as tall as its longest wrapped title.
    const QFontMetrics fm = metricaTitulos(horizontalHeader());
    int lineas = 1;
    for (int c = 0; c < n; ++c) {
        const QString titulo = model()->headerData(c, Qt::Horizontal).toString();
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, w[c] - HOLGURA), 1000), Qt::TextWordWrap, titulo);
        lineas = std::max(lineas, (r.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
    }
    horizontalHeader()->setFixedHeight(m_altoTitulos + (lineas - 1) * fm.lineSpacing());
    // A row as tall as its wrapped texts, never lower than a row of one line.
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, std::max(m_altoFila, sizeHintForRow(r)));
}

TablaResultados::TablaResultados(Calculadora& calc, std::vector<std::string> topics, QWidget* parent)
    : TablaAjustada(parent), m_calc(calc)
{
    m_token = calc.subscribe([this, topics = std::move(topics)](const std::string& topic) {
        if (std::find(topics.begin(), topics.end(), topic) != topics.end())
            rebuild();
    });
}

TablaResultados::~TablaResultados()
{
    m_calc.unsubscribe(m_token);
}

void TablaResultados::changeEvent(QEvent* event)
{
    TablaAjustada::changeEvent(event);
    // A new theme: the tones take its colours once the new style sheet is in place.
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
}

QTableWidgetItem* celdaFija(const QString& text, Qt::Alignment align)
{
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled);
    it->setTextAlignment(align);
    return it;
}

}  // namespace cx::ui
