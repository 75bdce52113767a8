#pragma once
// Colour symbols (the emoji that open many labels: "⚡ Calcular", "🏠   Inicio", "🌎 🇨🇱 Chile")
// drawn from pictures made once per symbol, font and pixel ratio. Qt decodes a colour emoji's
// bitmap again each time a text containing it is measured or drawn, so a button that carries its
// symbol in its text pays for a decode at every layout and every paint; the picture is decoded
// once and then only copied.
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <array>
#include <map>
#include <optional>

class QStyleOptionButton;

class QTextLayout;

namespace cx::ui {

struct LeadingSymbols {
    QString symbols;  // the symbols with the spaces between them, as the text shows them
    QString rest;     // what follows, without the one space that separated it
};

// The colour symbols a text opens with: "⚡ Calcular" → {"⚡", "Calcular"}; "🔔" → {"🔔", ""};
// "Calcular" → {"", "Calcular"}. A symbol is a code point of the colour emoji font (at or above
// U+2190, so letters, digits and punctuation never count) with its variation selector, skin tone,
// joined sequence or keycap.
LeadingSymbols leadingSymbols(const QString& text);

// The symbols drawn as a line of `font` draws them, with the line's measures (advance, ascent and
// descent of the fonts that drew them), for a device pixel ratio; made once, then cached. Each
// symbol's bitmap is decoded once in the process, at the emoji font's own size, and scaled.
struct SymbolPicture {
    QPixmap pixmap;
    qreal width = 0, ascent = 0, descent = 0;
};
const SymbolPicture& symbolPicture(const QString& symbols, const QFont& font, qreal dpr);

// One symbol as the emoji font draws it at its source size, and the font's scale at the pixel
// sizes asked so far: what every picture is made from. They are kept between runs in a file of
// the user's cache folder (`symbolCachePath`), so a start draws its first frame without decoding
// a single emoji bitmap. The file names the emoji font and Qt it was drawn with; a file of
// another font, or one that does not read whole, is ignored and written again.
struct SymbolSource {
    QImage image;
    qreal width = 0, ascent = 0, descent = 0;  // the emoji font's measures at the source size
    qreal baseline = 0;                        // in the image
};
struct SymbolSources {
    std::map<QString, SymbolSource> sources;
    std::map<int, qreal> scales;  // pixel size → factor from the source size
};
QString symbolCachePath();
bool writeSymbolCache(const QString& path, const QByteArray& fontId, const SymbolSources& data);
std::optional<SymbolSources> readSymbolCache(const QString& path, const QByteArray& fontId);

// A push button whose text may open with colour symbols: text() stays the whole text, the style
// draws the button and the rest of the text where it would have put them, and the symbols are
// drawn (and measured) from their cached picture in the place they held in the line.
class SymbolButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // How the button's style sheet aligns its text (text-align); centred unless told.
    void setTextAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The line the text made: symbols, then the rest in the button's font.
    struct Line {
        const SymbolPicture* symbols = nullptr;
        QString rest;
        qreal width = 0, ascent = 0, descent = 0;
    };
    Line line() const;
    Line measureLine() const;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    mutable bool m_lineKnown = false;
    mutable qreal m_lineDpr = 0;
    mutable QString m_lineText;
    mutable QFont m_lineFont;
    mutable Line m_line;
};

// The room QLabel keeps around its text, across and down: its margin on every side, its indent on
// the sides it aligns to (a framed label with no indent of its own keeps an "x"), and the
// contents margins. A label's measure is its text's plus this.
QSize labelTextRoom(const QLabel& label);

// A label whose one line of plain text may open with colour symbols ("🔍 Verificación…", a
// panel's "⚙️ Dimensionamiento…") or close with them after a space ("Hola, Ana 👋"), or whose
// wrapping paragraph opens with them (a card's title): text() stays the whole text; it measures
// and draws as QLabel does, with the symbols from their cached picture. Rich text, several
// paragraphs and pictures are left to QLabel.
class SymbolLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A layout asks a wrapping label its size, and its height for the same few widths, many times
    // in one pass; the answers are kept until the text, font or box changes.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        const SymbolPicture* symbols = nullptr;
        QString rest;
        qreal width = 0, ascent = 0, descent = 0;
        qreal restWidth = 0;
        bool trailing = false;  // the symbols close the line
    };
    Line line() const;
    // A wrapping label whose one paragraph of plain text opens with symbols: the symbols start the
    // first line and the rest of the text wraps after them, as QLabel would wrap the whole.
    struct Wrapped {
        const SymbolPicture* symbols = nullptr;
        QString rest;  // with the space that follows the symbols
    };
    Wrapped wrapped() const;
    // The text block laid out in `width` (the contents' room): its lines, where the first line's
    // baseline falls, and whether the symbols took the first line alone (no word fit after them).
    struct Block {
        QSize size;
        qreal firstBaseline = 0;
        bool symbolsAlone = false;
    };
    Block layoutBlock(const Wrapped& w, QTextLayout& layout, int width) const;
    // QLabel's own measure of a wrapping label at a width (-1: its preferred shape).
    QSize wrappedSizeForWidth(const Wrapped& w, int width) const;
    void paintWrapped(const Wrapped& w);
    QRect textRoom(Qt::Alignment align) const;
    // What the label's measures depend on; the kept measures hold while it stays the same.
    struct Shape {
        QString text;
        QFont font;
        int format = 0, margin = 0, indent = 0, alignment = 0, frame = 0;
        int minimumWidth = 0, maximumWidth = 0, marginsH = 0, marginsV = 0;
        bool wordWrap = false, pixmap = false;
        bool operator==(const Shape&) const = default;
    };
    // Forgets the kept measures when the shape changed since they were taken.
    void checkShape() const;
    QSize measureSizeHint() const;
    QSize measureMinimumSizeHint() const;
    mutable Shape m_shape;
    mutable QSize m_sizeHint, m_minimumSizeHint;
    mutable bool m_drawsSymbols = false;
    mutable std::array<std::pair<int, int>, 4> m_heights{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};  // width -1: empty
    mutable std::size_t m_nextHeight = 0;
};

// A choice whose options may open with colour symbols ("✅ Entregado", "🟡 En proceso"): it
// measures its options (as QComboBox does, for its size policy) and draws the option shown with
// the symbols from their cached picture; the open list is Qt's. With `setElided(true)` an option
// wider than the field ends with "…" and the whole text shows in the tooltip.
class SymbolComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SymbolComboBox(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    void setElided(bool elided) { m_elided = elided; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void watchModel();
    void contentsChanged();
    void forget();
    int textWidth(const QString& text) const;
    QSize measure(bool minimum) const;
    // What the kept sizes were measured for; anything else measures again.
    struct Measured {
        QSize size;
        int policy = -1, minimumLength = -1;
        QSize iconSize;
    };
    QSize kept(Measured& m, bool minimum) const;
    mutable Measured m_hint, m_minimum;
    bool m_elided = false;
    bool m_shownOnce = false;
};

}  // namespace cx::ui
