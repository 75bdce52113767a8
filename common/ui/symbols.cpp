#include "symbols.h"

#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QRawFont>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QtMath>

namespace cx::ui {

namespace {

bool inEmojiFont(char32_t cp)
{
    // The font the interface falls back to for the symbols Barlow lacks (see registerFonts).
    static const QRawFont emoji = QRawFont::fromFont(QFont("Noto Color Emoji"));
    static const bool present = emoji.isValid() && emoji.familyName() == QLatin1String("Noto Color Emoji");
    return present && emoji.supportsCharacter(cp);
}

bool isSymbol(char32_t cp)
{
    return cp >= 0x2190 && inEmojiFont(cp);
}

// Code points that belong to the symbol before them: variation selectors, skin tones, keycap.
bool continuesSymbol(char32_t cp)
{
    return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3
        || (cp >= 0xE0020 && cp <= 0xE007F);
}

}  // namespace

LeadingSymbols leadingSymbols(const QString& text)
{
    const QList<uint> cps = text.toUcs4();
    qsizetype i = 0, end = 0;  // code point indices
    while (i < cps.size() && isSymbol(cps[i])) {
        ++i;
        // Regional indicators pair into a flag; a joiner glues the next symbol on.
        if (cps[i - 1] >= 0x1F1E6 && cps[i - 1] <= 0x1F1FF && i < cps.size() && cps[i] >= 0x1F1E6 && cps[i] <= 0x1F1FF)
            ++i;
        while (i < cps.size()) {
            if (continuesSymbol(cps[i]))
                ++i;
            else if (cps[i] == 0x200D && i + 1 < cps.size())
                i += 2;
            else
                break;
        }
        end = i;
        // Another symbol after one space belongs to the same run ("🌎 🇨🇱 Chile").
        if (i + 1 < cps.size() && cps[i] == ' ' && isSymbol(cps[i + 1]))
            ++i;
        else
            break;
    }
    if (end == 0)
        return {QString(), text};
    QString symbols = QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), end);
    QString rest = text.mid(symbols.size());
    if (rest.startsWith(' '))
        rest.remove(0, 1);
    return {symbols, rest};
}

const SymbolPicture& symbolPicture(const QString& symbols, const QFont& font, qreal dpr)
{
    static QHash<QString, SymbolPicture> cache;
    const QString key = symbols + QChar(0) + font.key() + QChar(0) + QString::number(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // One layout both measures and draws the line, so the symbols are shaped once.
    QTextLayout layout(symbols, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    SymbolPicture picture;
    picture.width = line.naturalTextWidth();
    picture.ascent = line.ascent();
    picture.descent = line.descent();
    picture.pixmap = QPixmap(QSize(qCeil(picture.width), qCeil(line.height())) * dpr);
    picture.pixmap.setDevicePixelRatio(dpr);
    picture.pixmap.fill(Qt::transparent);
    {
        QPainter p(&picture.pixmap);
        layout.draw(&p, QPointF(0, 0));
    }
    return *cache.insert(key, picture);
}

SymbolButton::Line SymbolButton::line() const
{
    Line l;
    const LeadingSymbols split = leadingSymbols(text());
    if (split.symbols.isEmpty())
        return l;
    l.symbols = &symbolPicture(split.symbols, font(), devicePixelRatioF());
    l.rest = text().mid(split.symbols.size());
    const QFontMetricsF fm(font());
    l.width = l.symbols->width + (l.rest.isEmpty() ? 0 : fm.size(Qt::TextShowMnemonic, l.rest).width());
    l.ascent = std::max(l.symbols->ascent, l.rest.isEmpty() ? 0 : fm.ascent());
    l.descent = std::max(l.symbols->descent, l.rest.isEmpty() ? 0 : fm.descent());
    return l;
}

QSize SymbolButton::sizeHint() const
{
    const Line l = line();
    if (!l.symbols)
        return QPushButton::sizeHint();
    // As QPushButton measures itself, with the symbols' measures taken from their picture.
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    int w = qCeil(l.width);
    int h = qCeil(l.ascent + l.descent);
    if (!icon().isNull()) {
        w += option.iconSize.width() + 4;
        h = std::max(h, option.iconSize.height());
    }
    option.rect.setSize(QSize(w, h));
    if (menu())
        w += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(w, h), this);
}

void SymbolButton::paintEvent(QPaintEvent* event)
{
    const Line l = line();
    if (!l.symbols) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The style keeps the menu's arrow out of the text's room.
    if (option.features & QStyleOptionButton::HasMenu)
        contents.setRight(contents.right() - style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this));
    // Where the line (icon, symbols, rest) starts, and its baseline, as the style would place it.
    const int iconPart = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
    qreal x = contents.left();
    if (m_alignment & Qt::AlignHCenter)
        x += (contents.width() - iconPart - l.width) / 2;
    const qreal baseline = contents.top() + (contents.height() - (l.ascent + l.descent)) / 2 + l.ascent;
    if (!option.icon.isNull()) {
        const QSize own = option.iconSize;
        option.icon.paint(&p, QRect(QPoint(qFloor(x), contents.top() + (contents.height() - own.height()) / 2), own),
            Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    p.drawPixmap(QPointF(qFloor(x + iconPart), qRound(baseline - l.symbols->ascent)), l.symbols->pixmap);

    // The rest of the line, drawn by the style on the same baseline, after the symbols.
    if (!l.rest.isEmpty()) {
        const QFontMetricsF fm(font());
        QStyleOptionButton label = option;
        label.features &= ~QStyleOptionButton::HasMenu;
        label.icon = QIcon();
        label.text = l.rest;
        label.rect = contents;
        label.rect.setLeft(qRound(x + iconPart + l.symbols->width));
        if (m_alignment & Qt::AlignHCenter)
            label.rect.setWidth(qCeil(fm.size(Qt::TextShowMnemonic, l.rest).width()));
        label.rect.setTop(qRound(baseline - fm.ascent()));
        label.rect.setHeight(qRound(fm.ascent() + fm.descent()));
        p.drawControl(QStyle::CE_PushButtonLabel, label);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace cx::ui
