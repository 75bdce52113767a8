#pragma once
#include <QLayout>
#include <QList>

namespace cx::ui {

// A cell that opens with a label: in a row whose labels wrap to different heights, the cells
// are lowered so their labels end, and their inputs start, on one line.
class CeldaConEtiqueta {
public:
    virtual ~CeldaConEtiqueta() = default;
    // The height of the label at the cell's width.
    virtual int alturaEtiqueta(int ancho) const = 0;
};

// Lays items in rows of equal columns, row after row, and takes fewer columns when the width
// does not give each of them `minCell` pixels: a form reflows instead of growing wider than its
// window. A cell is never wider than `maxCell`, so on a wide screen a field keeps a readable
// width instead of stretching across it. Hidden items take no cell.
class ColumnsLayout : public QLayout {
public:
    ColumnsLayout(int maxColumns, int minCell, int maxCell, int hSpacing, int vSpacing);
    ~ColumnsLayout() override;
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void invalidate() override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    // The columns the items take in a given width (margins included).
    int columnsFor(int width) const;

private:
    QList<QLayoutItem*> visibleItems() const;
    int cellMinimum() const;
    int doLayout(const QRect& rect, bool testOnly) const;
    QList<QLayoutItem*> m_items;
    int m_maxColumns;
    int m_minCell;
    int m_maxCell;
    int m_h;
    int m_v;
    // The last height asked for, by width: a layout pass asks for the same one many times.
    mutable int m_hfwWidth = -1;
    mutable int m_hfwHeight = 0;
};

}  // namespace cx::ui
