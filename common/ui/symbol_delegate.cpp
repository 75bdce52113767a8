#include "symbol_delegate.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QtMath>

#include "symbols.h"

namespace cx::ui {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The one line a cell's text makes when it opens with symbols and holds no line break and no
// picture of its own; null symbols otherwise.
struct CellLine {
    const SymbolPicture* symbols = nullptr;
    QString rest;  // with the space that follows the symbols
    qreal width = 0, ascent = 0, descent = 0;
};

CellLine cellLine(const QStyleOptionViewItem& o)
{
    CellLine l;
    if (o.text.isEmpty() || o.text.contains(u'\n') || (o.features & QStyleOptionViewItem::HasDecoration))
        return l;
    const LeadingSymbols split = leadingSymbols(o.text);
    if (split.symbols.isEmpty())
        return l;
    const qreal dpr = o.widget ? o.widget->devicePixelRatioF() : qApp->devicePixelRatio();
    l.symbols = &symbolPicture(split.symbols, o.font, dpr);
    l.rest = o.text.mid(split.symbols.size());
    const QFontMetricsF fm(o.font);
    l.width = l.symbols->width + fm.horizontalAdvance(l.rest);
    l.ascent = std::max(l.symbols->ascent, fm.ascent());
    l.descent = std::max(l.symbols->descent, fm.descent());
    return l;
}

}  // namespace

QSize SymbolItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const bool wraps = o.features & QStyleOptionViewItem::WrapText;
    const Clave key{o.text, o.font, int(o.features), int(o.state), int(o.displayAlignment), int(o.checkState),
        wraps ? o.rect.width() : -1, o.decorationSize, o.icon.isNull() ? 0 : o.icon.cacheKey(), o.widget};
    if (auto it = m_sizes.constFind(key); it != m_sizes.constEnd())
        return *it;
    if (o.widget && !m_watched.contains(o.widget)) {
        m_watched.insert(o.widget);
        const_cast<QWidget*>(o.widget)->installEventFilter(const_cast<SymbolItemDelegate*>(this));
        connect(o.widget, &QObject::destroyed, this, [this](QObject* w) {
            m_watched.remove(w);
            m_sizes.clear();
        });
    }
    if (m_sizes.size() > 20000)
        m_sizes.clear();
    const QSize s = measure(o, option, index);
    m_sizes.insert(key, s);
    return s;
}

bool SymbolItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ScreenChangeInternal: m_sizes.clear(); break;
    default: break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize SymbolItemDelegate::measure(
    QStyleOptionViewItem& o, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CellLine l = cellLine(o);
    if (!l.symbols)
        return QStyledItemDelegate::sizeHint(option, index);
    // The style's size for the cell with a text of no symbols, widened by what the symbols add
    // and as tall as the line they make.
    const QFontMetricsF fm(o.font);
    o.text = QString(l.rest).replace(0, 1, QString());  // the rest, without the separating space
    QSize s = styleOf(o)->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), o.widget);
    const qreal restWidth = fm.horizontalAdvance(o.text);
    s.rwidth() += qCeil(l.width) - qCeil(restWidth);
    s.rheight() += std::max(0, qCeil(l.ascent + l.descent) - qCeil(fm.height()));
    return s;
}

void SymbolItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const CellLine l = cellLine(o);
    QStyle* style = styleOf(o);
    const QRect textRect = l.symbols ? style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget) : QRect();
    // A line too long for its cell wraps or is elided as the style does it.
    if (!l.symbols || l.width > textRect.width() - 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell without its text (background, selection, focus), then the line in the room the
    // style gives the text, aligned as the cell asks.
    o.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    const QRectF room = QRectF(textRect).adjusted(style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1, 0,
        -(style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1), 0);
    const Qt::Alignment align = QStyle::visualAlignment(o.direction, o.displayAlignment);
    qreal x = room.left();
    if (align & Qt::AlignRight)
        x = room.right() - l.width;
    else if (align & Qt::AlignHCenter)
        x = room.left() + (room.width() - l.width) / 2;
    qreal top = room.top() + (room.height() - (l.ascent + l.descent)) / 2;
    if (align & Qt::AlignTop)
        top = room.top();
    else if (align & Qt::AlignBottom)
        top = room.bottom() - (l.ascent + l.descent);
    const qreal baseline = top + l.ascent;
    painter->save();
    painter->drawPixmap(QPointF(qFloor(x), qRound(baseline - l.symbols->ascent)), l.symbols->pixmap);
    const QPalette::ColorGroup group = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (o.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                          : QPalette::Inactive;
    painter->setPen(
        o.palette.color(group, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(o.font);
    painter->drawText(QPointF(x + l.symbols->width, qRound(baseline)), l.rest);
    painter->restore();
}

}  // namespace cx::ui
