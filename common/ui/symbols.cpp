#include "symbols.h"

#include <QFontDatabase>
#include <QGlyphRun>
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

// The font the interface falls back to for the symbols Barlow lacks (see registerFonts).
const QString EMOJI_FAMILY = QStringLiteral("Noto Color Emoji");

bool inEmojiFont(char32_t cp)
{
    static const QRawFont emoji = QRawFont::fromFont(QFont(EMOJI_FAMILY));
    static const bool present = emoji.isValid() && emoji.familyName() == EMOJI_FAMILY;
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
    // Most texts open with a letter or a figure: no symbol, and nothing to look up.
    if (text.isEmpty() || text.front().unicode() < 0x2190)
        return {QString(), text};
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

namespace {

// One symbol (with its selectors, a flag, a joined sequence) drawn once by the emoji font at
// SOURCE_PIXELS; every size is scaled down from this picture, so each symbol's bitmap is decoded
// about twice in the process (where a text that shows it used to decode it at every measure and
// paint), whatever the sizes and weights that show it. The source size keeps the symbol in Qt's
// glyph cache, which draws larger glyphs another, slower way.
struct SymbolSource {
    QImage image;
    qreal width = 0, ascent = 0, descent = 0;  // the emoji font's measures at SOURCE_PIXELS
    qreal baseline = 0;                        // in the image
};
constexpr int SOURCE_PIXELS = 48;

// The one glyph of a symbol made of one code point (and its presentation selector) in the emoji
// font, or 0 when shaping is needed (flags, joined sequences, keycaps) or the font lacks it.
quint32 singleGlyph(const QRawFont& emoji, const QString& symbol)
{
    const QList<uint> cps = symbol.toUcs4();
    if (cps.isEmpty() || cps.size() > 2 || (cps.size() == 2 && cps[1] != 0xFE0F) || !emoji.isValid())
        return 0;
    const QList<quint32> glyphs =
        emoji.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), 1));
    return glyphs.size() == 1 ? glyphs.front() : 0;
}

const SymbolSource& symbolSource(const QString& symbol)
{
    static QHash<QString, SymbolSource> cache;
    if (auto it = cache.constFind(symbol); it != cache.constEnd())
        return *it;
    QFont font(EMOJI_FAMILY);
    font.setPixelSize(SOURCE_PIXELS);
    const QFontMetricsF fm(font);
    SymbolSource source;
    // The line's height may count a font that drew an invisible selector; the symbol's own room is
    // the emoji font's.
    source.ascent = fm.ascent();
    source.descent = fm.descent();
    static const QRawFont emoji = QRawFont::fromFont(font);
    if (const quint32 glyph = singleGlyph(emoji, symbol)) {
        // Every colour glyph of the emoji font has the same advance: measured once on the first
        // symbol shaped, then a glyph is drawn straight from the font, with no shaping to decode
        // its bitmap for its measures.
        static const qreal advance = [&] {
            QTextLayout layout(symbol, font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            return line.naturalTextWidth();
        }();
        source.width = advance;
        source.baseline = source.ascent;
        source.image =
            QImage(qCeil(source.width), qCeil(source.ascent + source.descent), QImage::Format_ARGB32_Premultiplied);
        source.image.fill(Qt::transparent);
        QGlyphRun run;
        run.setRawFont(emoji);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0, 0)});
        QPainter p(&source.image);
        p.drawGlyphRun(QPointF(0, source.baseline), run);
        return *cache.insert(symbol, source);
    }
    // One layout both measures and draws the symbol, so it is shaped once.
    QTextLayout layout(symbol, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    source.width = line.naturalTextWidth();
    source.baseline = line.ascent();
    source.image = QImage(qCeil(source.width), qCeil(line.height()), QImage::Format_ARGB32_Premultiplied);
    source.image.fill(Qt::transparent);
    {
        QPainter p(&source.image);
        layout.draw(&p, QPointF(0, 0));
    }
    return *cache.insert(symbol, source);
}

// How much smaller than at SOURCE_PIXELS the emoji font draws at a pixel size. The font scales
// its one bitmap strike by steps (12 and 13 pixels draw alike), so the factor is read from the
// font's measures, which need no bitmap, rather than computed from the sizes.
qreal emojiScale(int pixels)
{
    static QHash<int, qreal> cache;
    if (auto it = cache.constFind(pixels); it != cache.constEnd())
        return *it;
    auto ascentAt = [](int px) {
        QFont f(EMOJI_FAMILY);
        f.setPixelSize(px);
        return QFontMetricsF(f).ascent();
    };
    static const qreal source = ascentAt(SOURCE_PIXELS);
    return *cache.insert(pixels, source > 0 ? ascentAt(pixels) / source : pixels / qreal(SOURCE_PIXELS));
}

// The symbols of a run ("🌎 🇨🇱") one by one; the single spaces between them are not listed.
QStringList symbolsOf(const QString& run)
{
    return run.split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

const SymbolPicture& symbolPicture(const QString& symbols, const QFont& font, qreal dpr)
{
    static QHash<QString, SymbolPicture> cache;
    const QString key = symbols + QChar(0) + font.key() + QChar(0) + QString::number(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The symbols at the font's pixel size, with the font's own spaces between them, on one
    // baseline; the line's ascent and descent are the largest of the fonts that drew it.
    const QFontMetricsF fm(font);
    const qreal scale = emojiScale(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
    const QStringList parts = symbolsOf(symbols);
    std::vector<const SymbolSource*> sources;
    SymbolPicture picture;
    for (const QString& s : parts) {
        sources.push_back(&symbolSource(s));
        picture.width += sources.back()->width * scale;
        picture.ascent = std::max(picture.ascent, sources.back()->ascent * scale);
        picture.descent = std::max(picture.descent, sources.back()->descent * scale);
    }
    // A selector the emoji font lacks is drawn, invisible, by a fallback of the line's font, which
    // still counts in the line's height; it has no bitmap, so measuring it costs no decoding.
    QString others;
    for (char32_t cp : symbols.toUcs4())
        if (cp != ' ' && !inEmojiFont(cp))
            others += QString::fromUcs4(&cp, 1);
    if (!others.isEmpty()) {
        QTextLayout layout(others, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        picture.ascent = std::max(picture.ascent, line.ascent());
        picture.descent = std::max(picture.descent, line.descent());
    }
    // A line drawn in the font is never shorter than the font's own ascent and descent.
    picture.width += (parts.size() - 1) * fm.horizontalAdvance(u' ');
    picture.ascent = std::max(picture.ascent, fm.ascent());
    picture.descent = std::max(picture.descent, fm.descent());
    const QSize size(qCeil(picture.width * dpr), qCeil((picture.ascent + picture.descent) * dpr));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        qreal x = 0;
        for (const SymbolSource* s : sources) {
            // Scaled as an image (area averaging), then copied at a whole device pixel.
            const QSize target(qRound(s->image.width() * scale * dpr), qRound(s->image.height() * scale * dpr));
            if (!target.isEmpty())
                p.drawImage(QPoint(qRound(x * dpr), qRound((picture.ascent - s->baseline * scale) * dpr)),
                    s->image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            x += s->width * scale + fm.horizontalAdvance(u' ');
        }
    }
    picture.pixmap = QPixmap::fromImage(std::move(image));
    picture.pixmap.setDevicePixelRatio(dpr);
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

SymbolLabel::Line SymbolLabel::line() const
{
    Line l;
    const QString t = text();
    if (t.isEmpty() || !pixmap().isNull() || wordWrap() || t.contains(u'\n') || textFormat() == Qt::RichText
        || textFormat() == Qt::MarkdownText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        return l;
    const LeadingSymbols split = leadingSymbols(t);
    if (split.symbols.isEmpty())
        return l;
    l.symbols = &symbolPicture(split.symbols, font(), devicePixelRatioF());
    l.rest = t.mid(split.symbols.size());
    const QFontMetricsF fm(font());
    l.width = l.symbols->width + (l.rest.isEmpty() ? 0 : fm.horizontalAdvance(l.rest));
    l.ascent = std::max(l.symbols->ascent, l.rest.isEmpty() ? 0 : fm.ascent());
    l.descent = std::max(l.symbols->descent, l.rest.isEmpty() ? 0 : fm.descent());
    return l;
}

QSize SymbolLabel::sizeHint() const
{
    ensurePolished();
    const Line l = line();
    if (!l.symbols)
        return QLabel::sizeHint();
    // As QLabel measures one line of plain text, with the symbols' measures from their picture: a
    // framed label without its own indent keeps an "x" of room beside its text.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int ind = indent();
    if (ind < 0 && frameWidth())
        ind = fontMetrics().horizontalAdvance(u'x') - 2 * margin();
    const QMargins m = contentsMargins();
    int w = qCeil(l.width) + 2 * margin() + m.left() + m.right();
    int h = qCeil(l.ascent + l.descent) + 2 * margin() + m.top() + m.bottom();
    if (ind > 0 && (align & (Qt::AlignLeft | Qt::AlignRight)))
        w += ind;
    if (ind > 0 && (align & (Qt::AlignTop | Qt::AlignBottom)))
        h += ind;
    return QSize(w, h).expandedTo(minimumSize());
}

QSize SymbolLabel::minimumSizeHint() const
{
    // One line that never wraps: as small as it is large.
    ensurePolished();
    return line().symbols ? sizeHint() : QLabel::minimumSizeHint();
}

QString SymbolLabel::heightKey() const
{
    const QMargins m = contentsMargins();
    return text() + QChar(0) + font().key()
        + QStringLiteral("/%1/%2/%3/%4/%5/%6/%7/%8/%9")
              .arg(int(textFormat()))
              .arg(wordWrap())
              .arg(margin())
              .arg(indent())
              .arg(int(alignment()))
              .arg(minimumWidth())
              .arg(m.left() + m.right())
              .arg(m.top() + m.bottom())
              .arg(pixmap().isNull());
}

int SymbolLabel::heightForWidth(int width) const
{
    const QString key = heightKey();
    if (key != m_heightKey) {
        m_heightKey = key;
        m_heights.fill({-1, 0});
    }
    for (const auto& [w, h] : m_heights)
        if (w == width)
            return h;
    const Line l = line();
    const int h = l.symbols ? sizeHint().height() : QLabel::heightForWidth(width);
    m_heights[m_nextHeight] = {width, h};
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return h;
}

void SymbolLabel::paintEvent(QPaintEvent* event)
{
    const Line l = line();
    if (!l.symbols) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    QRectF room = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    int ind = indent();
    if (ind < 0 && frameWidth())
        ind = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (ind > 0) {
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + ind);
        else if (align & Qt::AlignRight)
            room.setRight(room.right() - ind);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + ind);
        else if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - ind);
    }
    // Where QPainter::drawText would put the line in the room, on whole pixels as QLabel does.
    const QRect r = room.toAlignedRect();
    qreal x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() + 1 - l.width;
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - l.width) / 2;
    qreal top = r.top();
    if (align & Qt::AlignBottom)
        top = r.bottom() + 1 - (l.ascent + l.descent);
    else if (align & Qt::AlignVCenter)
        top = r.top() + (r.height() - (l.ascent + l.descent)) / 2;
    const qreal baseline = top + l.ascent;
    p.drawPixmap(QPointF(qFloor(x), qRound(baseline - l.symbols->ascent)), l.symbols->pixmap);
    if (!l.rest.isEmpty()) {
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        p.setPen(palette().color(group, foregroundRole()));
        p.setFont(font());
        p.drawText(QPointF(x + l.symbols->width, qRound(baseline)), l.rest);
    }
}

}  // namespace cx::ui
