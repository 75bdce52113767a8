#include "fitted_table.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

namespace cx::ui {

TablaAjustada::TablaAjustada(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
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

QTableWidgetItem* celdaFija(const QString& text, Qt::Alignment align)
{
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled);
    it->setTextAlignment(align);
    return it;
}

}  // namespace cx::ui
