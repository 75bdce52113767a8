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
    ajustarAltura();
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
