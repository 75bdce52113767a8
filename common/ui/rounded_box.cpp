#include "rounded_box.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace cx::ui {

namespace {

bool whole(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

// The margin the corners take: the radius, the pen and the antialiased fringe.
int cornerOf(int radius)
{
    return radius + 2;
}

// A box of 2·corner+1 pixels a side drawn as QPainter draws it; its middle row and column are the
// straight edges and the inside.
const QPixmap& picture(int radius, const QColor& fill, const QColor& border)
{
    static QHash<QString, QPixmap> made;
    const QString key =
        QStringLiteral("%1/%2/%3").arg(radius).arg(fill.rgba()).arg(border.isValid() ? border.rgba() : 0u);
    auto it = made.find(key);
    if (it != made.end())
        return *it;
    const int n = 2 * cornerOf(radius) + 1;
    QPixmap pm(n, n);
    pm.fill(Qt::transparent);
    {
        QPainter q(&pm);
        q.setRenderHint(QPainter::Antialiasing);
        q.setBrush(fill);
        if (border.isValid()) {
            q.setPen(QPen(border, 1));
            q.drawRoundedRect(QRectF(0.5, 0.5, n - 1, n - 1), radius, radius);
        } else {
            q.setPen(Qt::NoPen);
            q.drawRoundedRect(QRectF(0, 0, n, n), radius, radius);
        }
    }
    return *made.insert(key, pm);
}

}  // namespace

void drawRoundedBox(QPainter* p, const QRectF& box, int radius, const QColor& fill, const QColor& border)
{
    const bool pen = border.isValid();
    const qreal offset = pen ? 0.5 : 0.0;
    const QTransform& m = p->transform();
    const int corner = cornerOf(radius);
    const QRectF onDevice = box.translated(m.dx(), m.dy());
    // The pixels the box covers: its width plus one with a pen astride its edges.
    const qreal w = box.width() + (pen ? 1 : 0);
    const qreal h = box.height() + (pen ? 1 : 0);
    const bool onGrid = m.type() <= QTransform::TxTranslate && whole(m.dx()) && whole(m.dy()) && p->device()
        && p->device()->devicePixelRatio() == 1 && whole(onDevice.x() - offset) && whole(onDevice.y() - offset)
        && whole(w) && whole(h) && w >= 2 * corner + 1 && h >= 2 * corner + 1;
    if (!onGrid) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setBrush(fill);
        if (pen)
            p->setPen(QPen(border, 1));
        else
            p->setPen(Qt::NoPen);
        p->drawRoundedRect(box, radius, radius);
        p->restore();
        return;
    }
    const QPixmap& pm = picture(radius, fill, border);
    const int n = pm.width();
    const int x = int(std::round(box.x() - offset));
    const int y = int(std::round(box.y() - offset));
    const int W = int(std::round(w));
    const int H = int(std::round(h));
    const int k = corner;
    const int mw = W - 2 * k;
    const int mh = H - 2 * k;
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Corners as they are, edges and inside stretched from the middle row and column.
    p->drawPixmap(QRect(x, y, k, k), pm, QRect(0, 0, k, k));
    p->drawPixmap(QRect(x + W - k, y, k, k), pm, QRect(n - k, 0, k, k));
    p->drawPixmap(QRect(x, y + H - k, k, k), pm, QRect(0, n - k, k, k));
    p->drawPixmap(QRect(x + W - k, y + H - k, k, k), pm, QRect(n - k, n - k, k, k));
    p->drawPixmap(QRect(x + k, y, mw, k), pm, QRect(k, 0, 1, k));
    p->drawPixmap(QRect(x + k, y + H - k, mw, k), pm, QRect(k, n - k, 1, k));
    p->drawPixmap(QRect(x, y + k, k, mh), pm, QRect(0, k, k, 1));
    p->drawPixmap(QRect(x + W - k, y + k, k, mh), pm, QRect(n - k, k, k, 1));
    p->drawPixmap(QRect(x + k, y + k, mw, mh), pm, QRect(k, k, 1, 1));
    p->restore();
}

}  // namespace cx::ui
