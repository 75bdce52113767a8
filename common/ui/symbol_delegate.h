#pragma once
// Table cells whose text opens with colour symbols ("✅ Sí", "❌ No"): measured and drawn with
// the symbols from their cached picture (see symbols.h), so resizing columns to their contents
// and repainting never decode the symbols' bitmaps again. The cell's text stays as it is.
#include <QStyledItemDelegate>

namespace cx::ui {

class SymbolItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace cx::ui
