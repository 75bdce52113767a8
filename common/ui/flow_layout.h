/*
 * Declares a wrapping layout that owns its items and reports its height for a width. Its size hint
 * equals its minimum size, so a parent may shrink it down to its widest item.
 */
#pragma once
#include <QLayout>
#include <QList>

namespace cx::ui {

// Lays widgets left to right and wraps them to the next line when the width runs out.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing);
    ~FlowLayout() override;
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    // No expanding direction: items keep their hinted sizes.
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Each call runs a full measuring pass with no cache.
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;
    QList<QLayoutItem*> m_items;
    int m_h;
    int m_v;
};

}  // namespace cx::ui
