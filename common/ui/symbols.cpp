#include "symbols.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

namespace cx::ui {

namespace {

// The font the interface falls back to for the symbols Barlow lacks (see registerFonts).
const QString EMOJI_FAMILY = QStringLiteral("Noto Color Emoji");

const QRawFont& emojiRaw();

bool inEmojiFont(char32_t cp)
{
    static const bool present = emojiRaw().isValid() && emojiRaw().familyName() == EMOJI_FAMILY;
    return present && emojiRaw().supportsCharacter(cp);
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
// once (and then kept in the cache file), whatever the sizes and weights that show it. The source
// size keeps the symbol in Qt's glyph cache, which draws larger glyphs another, slower way.
constexpr int SOURCE_PIXELS = 48;
constexpr quint32 CACHE_MAGIC = 0x43585359;  // "CXSY"
constexpr quint32 CACHE_VERSION = 1;
constexpr int CACHE_SAVE_DELAY_MS = 2000;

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

QFont emojiFont(int pixels)
{
    QFont font(EMOJI_FAMILY);
    font.setPixelSize(pixels);
    return font;
}

const QRawFont& emojiRaw()
{
    static const QRawFont emoji = QRawFont::fromFont(emojiFont(SOURCE_PIXELS));
    return emoji;
}

// The sources of this process: read from the cache file at the first need, written back (whole,
// through a temporary file) a moment after a new one was drawn and when the program leaves.
struct Store {
    SymbolSources data;
    QByteArray fontId;  // empty: no emoji font, nothing cached on disk
    bool dirty = false;
    bool saveQueued = false;

    static Store& get()
    {
        static Store store = [] {
            Store s;
            const QRawFont& emoji = emojiRaw();
            if (emoji.isValid() && emoji.familyName() == EMOJI_FAMILY)
                s.fontId = emoji.fontTable("head") + '/' + emoji.styleName().toUtf8() + '/' + QT_VERSION_STR + '/'
                    + QByteArray::number(SOURCE_PIXELS);
            if (!s.fontId.isEmpty())
                if (std::optional<SymbolSources> read = readSymbolCache(symbolCachePath(), s.fontId))
                    s.data = std::move(*read);
            return s;
        }();
        return store;
    }
    void save()
    {
        saveQueued = false;
        if (dirty && !fontId.isEmpty() && writeSymbolCache(symbolCachePath(), fontId, data))
            dirty = false;
    }
    void changed()
    {
        dirty = true;
        QCoreApplication* app = QCoreApplication::instance();
        if (saveQueued || !app || fontId.isEmpty())
            return;
        saveQueued = true;
        static const bool onQuit = [app] {
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { Store::get().save(); });
            return true;
        }();
        (void)onQuit;
        QTimer::singleShot(CACHE_SAVE_DELAY_MS, app, [] { Store::get().save(); });
    }
};

const SymbolSource& symbolSource(const QString& symbol)
{
    Store& store = Store::get();
    if (auto it = store.data.sources.find(symbol); it != store.data.sources.end())
        return it->second;
    const QFont font = emojiFont(SOURCE_PIXELS);
    const QFontMetricsF fm(font);
    SymbolSource source;
    // The line's height may count a font that drew an invisible selector; the symbol's own room is
    // the emoji font's.
    source.ascent = fm.ascent();
    source.descent = fm.descent();
    const QRawFont& emoji = emojiRaw();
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
    } else {
        // One layout both measures and draws the symbol, so it is shaped once.
        QTextLayout layout(symbol, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        source.width = line.naturalTextWidth();
        source.baseline = line.ascent();
        source.image = QImage(qCeil(source.width), qCeil(line.height()), QImage::Format_ARGB32_Premultiplied);
        source.image.fill(Qt::transparent);
        QPainter p(&source.image);
        layout.draw(&p, QPointF(0, 0));
    }
    store.changed();
    return store.data.sources.emplace(symbol, std::move(source)).first->second;
}

// How much smaller than at SOURCE_PIXELS the emoji font draws at a pixel size. The font scales
// its one bitmap strike by steps (12 and 13 pixels draw alike), so the factor is read from the
// font's measures, which need no bitmap, rather than computed from the sizes.
qreal emojiScale(int pixels)
{
    Store& store = Store::get();
    if (auto it = store.data.scales.find(pixels); it != store.data.scales.end())
        return it->second;
    auto ascentAt = [](int px) { return QFontMetricsF(emojiFont(px)).ascent(); };
    static const qreal source = ascentAt(SOURCE_PIXELS);
    const qreal scale = source > 0 ? ascentAt(pixels) / source : pixels / qreal(SOURCE_PIXELS);
    store.changed();
    return store.data.scales.emplace(pixels, scale).first->second;
}

// The symbols of a run ("🌎 🇨🇱") one by one; the single spaces between them are not listed.
QStringList symbolsOf(const QString& run)
{
    return run.split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

const SymbolPicture& symbolPicture(const QString& symbols, const QFont& font, qreal dpr)
{
    // A map, so the pictures handed out stay where they are as others are added.
    static std::map<QString, SymbolPicture> cache;
    const QString key = symbols + QChar(0) + font.key() + QChar(0) + QString::number(dpr);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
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
    return cache.emplace(key, std::move(picture)).first->second;
}

SymbolButton::Line SymbolButton::line() const
{
    // Asked at every measure and paint: kept while the text, font and pixel ratio stay.
    const qreal dpr = devicePixelRatioF();
    if (m_lineKnown && m_lineDpr == dpr && m_lineText == text() && m_lineFont == font())
        return m_line;
    m_lineKnown = true;
    m_lineDpr = dpr;
    m_lineText = text();
    m_lineFont = font();
    m_line = measureLine();
    return m_line;
}

SymbolButton::Line SymbolButton::measureLine() const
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

SymbolComboBox::SymbolComboBox(QWidget* parent) : QComboBox(parent)
{
    watchModel();
}

void SymbolComboBox::setModel(QAbstractItemModel* model)
{
    // QComboBox deletes a model of its own it replaces, and drops its own connections to it.
    QPointer<QAbstractItemModel> before = this->model();
    QComboBox::setModel(model);
    if (before == this->model())
        return;
    if (before)
        disconnect(before, nullptr, this, nullptr);
    watchModel();
    forget();
}

void SymbolComboBox::watchModel()
{
    QAbstractItemModel* m = model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m, signal, this, &SymbolComboBox::contentsChanged, Qt::UniqueConnection);
    connect(m, &QAbstractItemModel::dataChanged, this, &SymbolComboBox::contentsChanged, Qt::UniqueConnection);
    connect(m, &QAbstractItemModel::modelReset, this, &SymbolComboBox::forget, Qt::UniqueConnection);
}

// As QComboBox: options that change after the first show change its size only when it adjusts
// to its contents at every change.
void SymbolComboBox::contentsChanged()
{
    if (!m_shownOnce || sizeAdjustPolicy() == QComboBox::AdjustToContents)
        forget();
}

void SymbolComboBox::forget()
{
    m_hint.size = m_minimum.size = QSize();
    updateGeometry();
}

void SymbolComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_hint.size = m_minimum.size = QSize();
    QComboBox::changeEvent(event);
}

void SymbolComboBox::showEvent(QShowEvent* event)
{
    if (!m_shownOnce && sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
        forget();
    m_shownOnce = true;
    QComboBox::showEvent(event);
}

int SymbolComboBox::textWidth(const QString& text) const
{
    const LeadingSymbols split = leadingSymbols(text);
    if (split.symbols.isEmpty())
        return fontMetrics().boundingRect(text).width();
    const SymbolPicture& picture = symbolPicture(split.symbols, font(), devicePixelRatioF());
    const QString rest = text.mid(split.symbols.size());
    return qCeil(picture.width + (rest.isEmpty() ? 0 : QFontMetricsF(font()).horizontalAdvance(rest)));
}

QSize SymbolComboBox::kept(Measured& m, bool minimum) const
{
    if (!m.size.isValid() || m.policy != sizeAdjustPolicy() || m.minimumLength != minimumContentsLength()
        || m.iconSize != iconSize()) {
        m.size = measure(minimum);
        m.policy = sizeAdjustPolicy();
        m.minimumLength = minimumContentsLength();
        m.iconSize = iconSize();
    }
    return m.size;
}

QSize SymbolComboBox::sizeHint() const
{
    return kept(m_hint, false);
}

QSize SymbolComboBox::minimumSizeHint() const
{
    return kept(m_minimum, true);
}

// QComboBox's own measure, with each option's width from textWidth.
QSize SymbolComboBox::measure(bool minimum) const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const QSize icons = iconSize();
    bool hasIcon = sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon;
    QSize sh;
    if (!minimum || minimumContentsLength() == 0) {
        if (sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            if (count() == 0)
                sh.setWidth(7 * fm.horizontalAdvance(u'x'));
            for (int i = 0; i < count(); ++i) {
                int w = textWidth(itemText(i));
                if (!itemIcon(i).isNull()) {
                    hasIcon = true;
                    w += icons.width() + 4;
                }
                sh.setWidth(std::max(sh.width(), w));
            }
        }
    } else {
        for (int i = 0; i < count() && !hasIcon; ++i)
            hasIcon = !itemIcon(i).isNull();
    }
    if (minimumContentsLength() > 0) {
        const qint64 r =
            qint64(minimumContentsLength()) * fm.horizontalAdvance(u'X') + (hasIcon ? icons.width() + 4 : 0);
        sh.setWidth(std::max<qint64>(sh.width(), std::min<qint64>(r, QWIDGETSIZE_MAX)));
    }
    sh.setHeight(std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2);
    if (hasIcon)
        sh.setHeight(std::max(sh.height(), icons.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, sh, this);
}

void SymbolComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    const QString whole = option.currentText;
    const LeadingSymbols split =
        isEditable() || !option.currentIcon.isNull() ? LeadingSymbols{} : leadingSymbols(whole);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (split.symbols.isEmpty()) {
        if (m_elided && !isEditable())
            option.currentText = fontMetrics().elidedText(whole, Qt::ElideRight, field.width() - 4);
        p.drawControl(QStyle::CE_ComboBoxLabel, option);
    } else {
        // The symbols where the label's text would start, on its baseline; the rest after them.
        const SymbolPicture& picture = symbolPicture(split.symbols, font(), devicePixelRatioF());
        const QFontMetricsF fm(font());
        const QString rest = whole.mid(split.symbols.size());
        const qreal ascent = std::max(picture.ascent, fm.ascent());
        const qreal descent = std::max(picture.descent, fm.descent());
        const qreal baseline = field.top() + (field.height() - (ascent + descent)) / 2 + ascent;
        p.save();
        p.setClipRect(field);
        p.drawPixmap(QPointF(field.left(), qRound(baseline - picture.ascent)), picture.pixmap);
        p.restore();
        const int symbolsWidth = qCeil(picture.width);
        option.currentText = m_elided ? fm.elidedText(rest, Qt::ElideRight, field.width() - 4 - symbolsWidth) : rest;
        // The label's text, centred in its field by the style, moved to share the baseline.
        const qreal textTop = field.top() + (field.height() - fm.height()) / 2;
        option.rect.setLeft(option.rect.left() + symbolsWidth);
        option.rect.translate(0, qRound(baseline - fm.ascent() - textTop));
        if (!rest.isEmpty())
            p.drawControl(QStyle::CE_ComboBoxLabel, option);
        option.currentText = split.symbols + option.currentText;
    }
    if (m_elided)
        setToolTip(option.currentText == whole ? QString() : whole);
}

SymbolLabel::Line SymbolLabel::line() const
{
    Line l;
    const QString t = text();
    if (t.isEmpty() || !pixmap().isNull() || wordWrap() || t.contains(u'\n') || textFormat() == Qt::RichText
        || textFormat() == Qt::MarkdownText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        return l;
    LeadingSymbols split = leadingSymbols(t);
    if (split.symbols.isEmpty()) {
        // Symbols closing the line after a space ("Hola, Ana 👋") are drawn from their picture too.
        const qsizetype space = t.lastIndexOf(u' ');
        if (space <= 0 || t.back().unicode() < 0x2190)
            return l;
        const LeadingSymbols tail = leadingSymbols(t.mid(space + 1));
        if (tail.symbols.isEmpty() || !tail.rest.isEmpty())
            return l;
        split = {tail.symbols, t.left(space + 1)};
        l.trailing = true;
    }
    l.symbols = &symbolPicture(split.symbols, font(), devicePixelRatioF());
    l.rest = l.trailing ? split.rest : t.mid(split.symbols.size());
    const QFontMetricsF fm(font());
    l.restWidth = l.rest.isEmpty() ? 0 : fm.horizontalAdvance(l.rest);
    l.width = l.symbols->width + l.restWidth;
    l.ascent = std::max(l.symbols->ascent, l.rest.isEmpty() ? 0 : fm.ascent());
    l.descent = std::max(l.symbols->descent, l.rest.isEmpty() ? 0 : fm.descent());
    return l;
}

SymbolLabel::Wrapped SymbolLabel::wrapped() const
{
    Wrapped w;
    const QString t = text();
    if (!wordWrap() || t.isEmpty() || !pixmap().isNull() || t.contains(u'\n') || textFormat() == Qt::RichText
        || textFormat() == Qt::MarkdownText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        return w;
    const LeadingSymbols split = leadingSymbols(t);
    if (split.symbols.isEmpty())
        return w;
    w.symbols = &symbolPicture(split.symbols, font(), devicePixelRatioF());
    w.rest = t.mid(split.symbols.size());
    return w;
}

// As QPainter lays out a wrapping text (lines on whole pixels, the font's leading between them),
// with the symbols' picture opening the first line.
SymbolLabel::Block SymbolLabel::layoutBlock(const Wrapped& w, QTextLayout& layout, int width) const
{
    const QFontMetricsF fm(font());
    const qreal leading = fm.leading();
    const qreal room = std::max(0, width);
    auto run = [&](bool alone) {
        Block b;
        b.symbolsAlone = alone;
        layout.setText(alone ? w.rest.mid(1) : w.rest);
        layout.setFont(font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        qreal height = 0, widest = 0;
        if (alone) {
            // The symbols and their space make the first line, as tall as a line of the font.
            QTextLayout space(QStringLiteral(" "), font());
            space.beginLayout();
            const QTextLine line = space.createLine();
            space.endLayout();
            const qreal ascent = std::max(line.ascent(), w.symbols->ascent);
            height = ascent + std::max(line.descent(), w.symbols->descent);
            b.firstBaseline = ascent;
            widest = w.symbols->width;
        }
        layout.beginLayout();
        for (int i = 0;; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const bool shared = i == 0 && !alone;
            const qreal x = shared ? w.symbols->width : 0;
            line.setLineWidth(std::max<qreal>(0, room - x));
            height = qCeil(height + leading);
            qreal ascent = line.ascent(), descent = line.descent();
            if (shared) {
                ascent = std::max(ascent, w.symbols->ascent);
                descent = std::max(descent, w.symbols->descent);
                b.firstBaseline = height + ascent;
            }
            line.setPosition(QPointF(x, height + ascent - line.ascent()));
            height += ascent + descent;
            widest = std::max(widest, x + line.naturalTextWidth());
        }
        layout.endLayout();
        b.size = QSize(qCeil(widest), qCeil(height));
        return b;
    };
    Block b = run(false);
    // A first word that does not fit after the symbols goes to the next line, as it would wrap
    // after the space that follows them.
    if (layout.lineCount() > 0 && w.rest.size() > 1 && w.symbols->width + layout.lineAt(0).naturalTextWidth() > room)
        b = run(true);
    return b;
}

QSize labelTextRoom(const QLabel& label)
{
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    int hextra = 2 * label.margin(), vextra = hextra;
    int ind = label.indent();
    if (ind < 0 && label.frameWidth())
        ind = label.fontMetrics().horizontalAdvance(u'x') - 2 * label.margin();
    if (ind > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += ind;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += ind;
    }
    const QMargins m = label.contentsMargins();
    return QSize(hextra + m.left() + m.right(), vextra + m.top() + m.bottom());
}

QSize SymbolLabel::wrappedSizeForWidth(const Wrapped& w, int width) const
{
    const QFontMetrics fm = fontMetrics();
    const QSize room = labelTextRoom(*this);
    const bool tryWidth = width < 0;
    if (tryWidth)
        width = std::min(fm.averageCharWidth() * 80, maximumSize().width());
    width -= room.width();
    QTextLayout layout;
    QSize br = layoutBlock(w, layout, width).size;
    if (tryWidth && br.height() < 4 * fm.lineSpacing() && br.width() > width / 2)
        br = layoutBlock(w, layout, width / 2).size;
    if (tryWidth && br.height() < 2 * fm.lineSpacing() && br.width() > width / 4)
        br = layoutBlock(w, layout, width / 4).size;
    return (br + room).expandedTo(minimumSize());
}

QSize SymbolLabel::sizeHint() const
{
    ensurePolished();
    checkShape();
    if (!m_drawsSymbols)
        return QLabel::sizeHint();  // QLabel keeps its own
    if (!m_sizeHint.isValid())
        m_sizeHint = measureSizeHint();
    return m_sizeHint;
}

QSize SymbolLabel::measureSizeHint() const
{
    if (const Wrapped w = wrapped(); w.symbols)
        return wrappedSizeForWidth(w, -1);
    const Line l = line();
    if (!l.symbols)
        return QLabel::sizeHint();
    // As QLabel measures one line of plain text, with the symbols' measures from their picture.
    return (QSize(qCeil(l.width), qCeil(l.ascent + l.descent)) + labelTextRoom(*this)).expandedTo(minimumSize());
}

QSize SymbolLabel::minimumSizeHint() const
{
    ensurePolished();
    checkShape();
    if (!m_drawsSymbols)
        return QLabel::minimumSizeHint();
    if (!m_minimumSizeHint.isValid())
        m_minimumSizeHint = measureMinimumSizeHint();
    return m_minimumSizeHint;
}

QSize SymbolLabel::measureMinimumSizeHint() const
{
    if (const Wrapped w = wrapped(); w.symbols) {
        // As QLabel: one line's height (unless the preferred shape is lower), the widest word's width.
        const QSize preferred = wrappedSizeForWidth(w, -1);
        return QSize(wrappedSizeForWidth(w, 0).width(),
            std::min(preferred.height(), wrappedSizeForWidth(w, QWIDGETSIZE_MAX).height()));
    }
    // One line that never wraps: as small as it is large.
    return line().symbols ? sizeHint() : QLabel::minimumSizeHint();
}

void SymbolLabel::checkShape() const
{
    const QMargins m = contentsMargins();
    Shape now{text(), font(), int(textFormat()), margin(), indent(), int(alignment()), frameWidth(), minimumWidth(),
        maximumWidth(), m.left() + m.right(), m.top() + m.bottom(), wordWrap(), !pixmap().isNull()};
    if (now == m_shape)
        return;
    m_shape = std::move(now);
    m_sizeHint = m_minimumSizeHint = QSize();
    m_heights.fill({-1, 0});
    m_drawsSymbols = wrapped().symbols || line().symbols;
}

int SymbolLabel::heightForWidth(int width) const
{
    ensurePolished();
    checkShape();
    for (const auto& [w, h] : m_heights)
        if (w == width)
            return h;
    int h = 0;
    if (const Wrapped w = wrapped(); w.symbols)
        h = wrappedSizeForWidth(w, width).height();
    else if (line().symbols)
        h = sizeHint().height();
    else
        h = QLabel::heightForWidth(width);
    m_heights[m_nextHeight] = {width, h};
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return h;
}

void SymbolLabel::paintEvent(QPaintEvent* event)
{
    if (const Wrapped w = wrapped(); w.symbols) {
        paintWrapped(w);
        return;
    }
    const Line l = line();
    if (!l.symbols) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // Where QPainter::drawText would put the line in the room, on whole pixels as QLabel does.
    const QRect r = textRoom(align);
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
    const qreal symbolsX = l.trailing ? x + l.restWidth : x;
    p.drawPixmap(QPointF(qFloor(symbolsX), qRound(baseline - l.symbols->ascent)), l.symbols->pixmap);
    if (!l.rest.isEmpty()) {
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        p.setPen(palette().color(group, foregroundRole()));
        p.setFont(font());
        p.drawText(QPointF(l.trailing ? x : x + l.symbols->width, qRound(baseline)), l.rest);
    }
}

// The room QLabel gives its text: the contents less the margin and the indent (half an "x" beside
// a frame when no indent is set) on the aligned sides.
QRect SymbolLabel::textRoom(Qt::Alignment align) const
{
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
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
    return room;
}

void SymbolLabel::paintWrapped(const Wrapped& w)
{
    QPainter p(this);
    drawFrame(&p);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QRect room = textRoom(align);
    QTextLayout layout;
    const Block b = layoutBlock(w, layout, room.width());
    // The block in its room as QPainter::drawText aligns it; each line within the block's width.
    qreal top = room.top();
    if (align & Qt::AlignBottom)
        top = room.bottom() + 1 - b.size.height();
    else if (!(align & Qt::AlignTop))
        top = room.top() + (room.height() - b.size.height()) / 2;
    top = qRound(top);
    auto shift = [&](qreal natural) {
        if (align & Qt::AlignRight)
            return room.width() - natural;
        if (align & Qt::AlignHCenter)
            return (room.width() - natural) / 2;
        return qreal(0);
    };
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    p.setPen(palette().color(group, foregroundRole()));
    const qreal firstWidth =
        w.symbols->width + (!b.symbolsAlone && layout.lineCount() ? layout.lineAt(0).naturalTextWidth() : 0);
    const qreal symbolsX = room.left() + shift(firstWidth);
    p.drawPixmap(QPointF(qFloor(symbolsX), qRound(top + b.firstBaseline - w.symbols->ascent)), w.symbols->pixmap);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool shared = i == 0 && !b.symbolsAlone;
        const qreal x = shared ? symbolsX + w.symbols->width : room.left() + shift(line.naturalTextWidth());
        line.draw(&p, QPointF(x - line.x(), top));
    }
}

QString symbolCachePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/simbolos.bin");
}

bool writeSymbolCache(const QString& path, const QByteArray& fontId, const SymbolSources& data)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << CACHE_MAGIC << CACHE_VERSION << fontId << quint32(data.sources.size());
    for (const auto& [symbol, s] : data.sources) {
        const QImage image = s.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out << symbol << s.width << s.ascent << s.descent << s.baseline << qint32(image.width())
            << qint32(image.height());
        // Rows as they are in memory, without padding: nothing to decode when read back.
        for (int y = 0; y < image.height(); ++y)
            out.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    out << quint32(data.scales.size());
    for (const auto& [pixels, scale] : data.scales)
        out << qint32(pixels) << scale;
    return out.status() == QDataStream::Ok && file.commit();
}

std::optional<SymbolSources> readSymbolCache(const QString& path, const QByteArray& fontId)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0, count = 0;
    QByteArray id;
    in >> magic >> version >> id >> count;
    if (in.status() != QDataStream::Ok || magic != CACHE_MAGIC || version != CACHE_VERSION || id != fontId
        || count > 100000)
        return std::nullopt;
    SymbolSources data;
    for (quint32 i = 0; i < count; ++i) {
        QString symbol;
        SymbolSource s;
        qint32 w = 0, h = 0;
        in >> symbol >> s.width >> s.ascent >> s.descent >> s.baseline >> w >> h;
        if (in.status() != QDataStream::Ok || w <= 0 || h <= 0 || w > 1024 || h > 1024)
            return std::nullopt;
        s.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y)
            if (in.readRawData(reinterpret_cast<char*>(s.image.scanLine(y)), w * 4) != w * 4)
                return std::nullopt;
        data.sources.emplace(symbol, std::move(s));
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > 10000)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        qint32 pixels = 0;
        qreal scale = 0;
        in >> pixels >> scale;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        data.scales.emplace(pixels, scale);
    }
    if (!in.atEnd())
        return std::nullopt;
    return data;
}

}  // namespace cx::ui
