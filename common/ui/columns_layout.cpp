/*
 * Lays items in equal-width columns, row by row. columnsFor picks the column count from the width
 * and the widest item's minimum. doLayout serves both setGeometry, which places items, and
 * heightForWidth, which only measures. heightForWidth caches its last answer by width, and
 * invalidate drops that cache, so addItem and takeAt call it. Cells whose widget is a
 * CeldaConEtiqueta are lowered so the labels in a row end on one line.
 */
#include "columns_layout.h"

#include <algorithm>

#include <QWidget>

namespace cx::ui {

ColumnsLayout::ColumnsLayout(int maxColumns, int minCell, int maxCell, int hSpacing, int vSpacing)
    : m_maxColumns(std::max(1, maxColumns)), m_minCell(minCell), m_maxCell(std::max(minCell, maxCell)), m_h(hSpacing),
      m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ColumnsLayout::~ColumnsLayout()
{
    // The layout owns its items and deletes each one it still holds.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ColumnsLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* ColumnsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Invalidates before removing, so the cached height is not reused for the changed set.
    invalidate();
    return m_items.takeAt(index);
}

QList<QLayoutItem*> ColumnsLayout::visibleItems() const
{
    QList<QLayoutItem*> out;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            out.append(item);
    return out;
}

// A cell is at least as wide as the widest item can shrink to.
int ColumnsLayout::cellMinimum() const
{
    int w = m_minCell;
    for (const QLayoutItem* item : visibleItems())
        w = std::max(w, item->minimumSize().width());
    return w;
}

int ColumnsLayout::columnsFor(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const int n = static_cast<int>(visibleItems().size());
    // For example, inner 500, spacing 10 and cell minimum 150 give (500+10)/(150+10) = 3 columns;
    // adding one spacing counts the gap the last column does not need.
    const int fit = (inner + m_h) / (cellMinimum() + m_h);
    // Never more columns than visible items or maxColumns, and at least one even when not one cell
    // fits.
    return std::clamp(std::min(fit, m_maxColumns), 1, std::max(1, std::min(n, m_maxColumns)));
}

int ColumnsLayout::heightForWidth(int width) const
{
    if (width != m_hfwWidth) {
        // A zero-height rect with testOnly measures the rows without moving any item.
        m_hfwHeight = doLayout(QRect(0, 0, width, 0), true);
        m_hfwWidth = width;
    }
    return m_hfwHeight;
}

void ColumnsLayout::invalidate()
{
    m_hfwWidth = -1;
    QLayout::invalidate();
}

QSize ColumnsLayout::minimumSize() const
{
    int h = 0;
    for (const QLayoutItem* item : visibleItems())
        h = std::max(h, item->minimumSize().height());
    const QMargins m = contentsMargins();
    return QSize(cellMinimum(), h) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ColumnsLayout::sizeHint() const
{
    const QList<QLayoutItem*> items = visibleItems();
    int cell = cellMinimum();
    for (const QLayoutItem* item : items)
        cell = std::max(cell, std::min(item->sizeHint().width(), m_maxCell));
    // The hint assumes one row with as many columns as items allow, up to maxColumns.
    const int n = std::max(1, std::min(static_cast<int>(items.size()), m_maxColumns));
    const QMargins m = contentsMargins();
    // The height at that width comes from heightForWidth when the parent lays the items out;
    // the hint adds the rows' own hints, which costs no text layout.
    int h = 0;
    for (int first = 0; first < items.size(); first += n) {
        int row = 0;
        for (int i = first; i < std::min<int>(first + n, items.size()); ++i)
            row = std::max(row, items[i]->sizeHint().height());
        // Spacing goes only between rows, not above the first.
        h += row + (first > 0 ? m_v : 0);
    }
    return {n * cell + (n - 1) * m_h + m.left() + m.right(), h + m.top() + m.bottom()};
}

void ColumnsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int ColumnsLayout::doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect r = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const QList<QLayoutItem*> items = visibleItems();
    if (items.isEmpty())
        return 0;
    // The full width is passed because columnsFor subtracts the margins itself.
    const int columns = columnsFor(rect.width());
    // For example, 500 inner pixels in 3 columns with spacing 10 give (500-20)/3 = 160 per cell,
    // capped at maxCell and never below 1.
    const int cell = std::clamp((r.width() - (columns - 1) * m_h) / columns, 1, m_maxCell);
    int y = r.y();
    auto etiqueta = [cell](QLayoutItem* item) {
        const auto* c = dynamic_cast<const CeldaConEtiqueta*>(item->widget());
        // -1 marks an item without a label; such an item is never lowered.
        return c ? c->alturaEtiqueta(cell) : -1;
    };
    for (int first = 0; first < items.size(); first += columns) {
        const int last = std::min<int>(first + columns, items.size());
        // The tallest label of the row: the others are lowered by what they lack of it.
        int maxEtiqueta = 0;
        for (int i = first; i < last; ++i)
            maxEtiqueta = std::max(maxEtiqueta, etiqueta(items[i]));
        int rowHeight = 0;
        for (int i = first; i < last; ++i) {
            QLayoutItem* item = items[i];
            const int e = etiqueta(item);
            // For example, labels of 30 and 18 pixels lower the second cell by 12.
            const int bajada = e >= 0 ? maxEtiqueta - e : 0;
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
            // The lowering counts in the row's height, so the next row starts below the lowered
            // cell.
            rowHeight = std::max(rowHeight, bajada + h);
            if (!testOnly) {
                const int x = r.x() + (i - first) * (cell + m_h);
                item->setGeometry(QRect(x, y + bajada, cell, h));
            }
        }
        y += rowHeight + m_v;
    }
    // Drops the spacing added after the last row and adds both margins, giving the height from the
    // rect's top.
    return y - m_v - r.y() + m.top() + m.bottom();
}

}  // namespace cx::ui
