#include "common/ui/symbols.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QResource>
#include <QTableWidget>
#include <QTemporaryDir>

#include <QImage>
#include <QPainter>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "common/ui/rounded_box.h"
#include "common/ui/symbol_delegate.h"
#include "common/ui/theme.h"

namespace {

using cx::ui::leadingSymbols;
using cx::ui::SymbolLabel;

// The embedded typefaces are stored uncompressed and registered where they lie in the executable:
// every face is found by family and weight, and draws (its glyphs are read from that memory when
// first drawn, long after registering).
TEST(Typefaces, EveryEmbeddedFaceIsRegisteredAndDraws)
{
    cx::ui::registerFonts();
    EXPECT_EQ(QResource(":/fonts/Barlow-Regular.ttf").compressionAlgorithm(), QResource::NoCompression);
    const struct {
        const char* family;
        QFont::Weight weight;
    } faces[] = {{"Barlow", QFont::Normal}, {"Barlow", QFont::Medium}, {"Barlow", QFont::DemiBold},
        {"Barlow", QFont::Bold}, {"Barlow", QFont::ExtraBold}, {"Barlow Condensed", QFont::Normal},
        {"Barlow Condensed", QFont::ExtraBold}, {"JetBrains Mono", QFont::Normal}, {"JetBrains Mono", QFont::Bold}};
    for (const auto& f : faces) {
        QFont font(f.family);
        font.setPixelSize(20);
        font.setWeight(f.weight);
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), f.family);
        EXPECT_EQ(info.weight(), f.weight) << f.family;
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, 0, 200, 40), Qt::AlignCenter, "Caudal 1.25 l/s");
        }
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(inked, 100) << f.family << " " << f.weight;
    }
}

// A rounded box drawn from its picture has the pixels of QPainter's own rounded rectangle (within
// the rounding of compositing twice), with and without a border, over a tinted row, moved by the
// painter and off the pixel grid (where it is QPainter's own).
TEST(RoundedBox, DrawsWhatQPainterDraws)
{
    const QColor fill("#fdfefe"), border("#94a3b8"), badge("#0e7490"), tint(255, 240, 200, 180);
    const struct {
        QRectF box;
        int radius;
        bool withBorder;
        QPoint moved;
    } cases[] = {{QRectF(4.5, 4.5, 151, 27), 8, true, {}}, {QRectF(10.5, 3.5, 40, 19), 8, true, {7, 11}},
        {QRectF(6, 8, 58, 21), 8, false, {}}, {QRectF(2, 2, 30, 16), 5, false, {3, 0}},
        {QRectF(4.5, 4.5, 12, 12), 8, true, {}}, {QRectF(4.25, 4.5, 100, 27), 8, true, {}},
        {QRectF(3.5, 2.5, 100, 27), 6, true, {}}};
    for (const auto& c : cases) {
        QImage mine(180, 48, QImage::Format_ARGB32_Premultiplied), qts(mine.size(), mine.format());
        for (QImage* im : {&mine, &qts}) {
            im->fill(Qt::white);
            QPainter p(im);
            p.fillRect(QRect(0, 0, 90, 48), tint);
            p.translate(c.moved);
            const QColor f = c.withBorder ? fill : badge;
            if (im == &mine) {
                cx::ui::drawRoundedBox(&p, c.box, c.radius, f, c.withBorder ? border : QColor());
            } else {
                p.setRenderHint(QPainter::Antialiasing);
                p.setBrush(f);
                if (c.withBorder)
                    p.setPen(QPen(border, 1));
                else
                    p.setPen(Qt::NoPen);
                p.drawRoundedRect(c.box, c.radius, c.radius);
            }
        }
        int worst = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x) {
                const QRgb a = mine.pixel(x, y), b = qts.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 2) << c.box.x() << "," << c.box.y() << " " << c.box.width() << "x" << c.box.height();
    }
}

TEST(LeadingSymbols, SplitsTheSymbolsThatOpenAText)
{
    struct Case {
        const char* text;
        const char* symbols;
        const char* rest;
    };
    const Case cases[] = {
        {"⚡ Calcular", "⚡", "Calcular"},
        {"🔔", "🔔", ""},
        {"Calcular", "", "Calcular"},
        {"🌎 🇨🇱 Chile", "🌎 🇨🇱", "Chile"},
        {"⚙️ Dimensionamiento", "⚙️", "Dimensionamiento"},
        {"→ 12 m", "", "→ 12 m"},  // an arrow the text font draws is no colour symbol
        {"12 ⚡", "", "12 ⚡"},
    };
    for (const Case& c : cases) {
        const auto split = leadingSymbols(QString::fromUtf8(c.text));
        EXPECT_EQ(split.symbols, QString::fromUtf8(c.symbols)) << c.text;
        EXPECT_EQ(split.rest, QString::fromUtf8(c.rest)) << c.text;
    }
}

// A label that draws its symbols from their picture keeps its text and measures as the plain
// QLabel it replaces, at the sizes and weights the interface uses, with and without a box.
TEST(SymbolLabel, MeasuresAsQLabelAndKeepsItsText)
{
    cx::ui::registerFonts();
    const char* texts[] = {"🔍 Verificación vs Punto de Diseño", "⚙️ Dimensionamiento de Bomba AP",
        "🌎 Normativa:", "🗑", "🌎 🇨🇱 Chile", "🇨🇱 Chile · RIDAA · NCh 2485", "Sin símbolo", "Hola, ingeniero/a 👋"};
    const struct {
        int pixels;
        QFont::Weight weight;
    } fonts[] = {{12, QFont::DemiBold}, {13, QFont::Bold}, {15, QFont::Bold}, {24, QFont::Bold}};
    for (const char* t : texts) {
        for (const auto& f : fonts) {
            QFont font("Barlow");
            font.setPixelSize(f.pixels);
            font.setWeight(f.weight);
            for (const char* sheet : {"", "QLabel { padding: 3px 10px; border: 1px solid gray; }"}) {
                QLabel plain(QString::fromUtf8(t));
                SymbolLabel drawn(QString::fromUtf8(t));
                for (QLabel* l : {&plain, static_cast<QLabel*>(&drawn)}) {
                    l->setFont(font);
                    l->setStyleSheet(sheet);
                }
                EXPECT_EQ(drawn.text(), QString::fromUtf8(t));
                EXPECT_EQ(drawn.sizeHint(), plain.sizeHint()) << t << " " << f.pixels << " " << sheet;
                EXPECT_EQ(drawn.minimumSizeHint(), plain.minimumSizeHint()) << t << " " << f.pixels << " " << sheet;
                // Measures are kept, and taken again when the text changes.
                for (QLabel* l : {&plain, static_cast<QLabel*>(&drawn)})
                    l->setText(QString::fromUtf8(t) + " y algo más");
                EXPECT_EQ(drawn.sizeHint(), plain.sizeHint()) << t << " " << f.pixels << " " << sheet;
                EXPECT_EQ(drawn.minimumSizeHint(), plain.minimumSizeHint()) << t << " " << f.pixels << " " << sheet;
            }
        }
    }
}

// A choice measures as QComboBox for each way it adjusts to its contents, and again when its
// options or its font change; options that open with symbols are measured by what they draw (Qt's
// ink measure of a line with a colour symbol falls short of it by a dozen pixels), so the field
// holds the longest whole.
TEST(SymbolComboBox, MeasuresAsQComboBoxAndHoldsItsOptions)
{
    cx::ui::registerFonts();
    const char* plainOptions[] = {"Entregado", "En proceso", "Pendiente"};
    const char* symbolOptions[] = {"✅ Entregado", "🟡 En proceso", "⭕ Pendiente"};
    for (const char* sheet : {"", "QComboBox { padding: 4px 10px; font-size: 13px; }"}) {
        for (const int length : {0, 12}) {
            QComboBox plain;
            cx::ui::SymbolComboBox drawn, symbols;
            for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn), static_cast<QComboBox*>(&symbols)}) {
                QFont font("Barlow");
                font.setPixelSize(14);
                c->setFont(font);
                c->setStyleSheet(sheet);
                c->setMinimumContentsLength(length);
                c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            }
            for (int i = 0; i < 3; ++i) {
                plain.addItem(plainOptions[i]);
                drawn.addItem(plainOptions[i]);
                symbols.addItem(QString::fromUtf8(symbolOptions[i]));
            }
            const std::string what = std::string(sheet) + " " + std::to_string(length);
            for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn), static_cast<QComboBox*>(&symbols)})
                c->ensurePolished();  // as a layout meets them: the sheet's font applied
            EXPECT_EQ(drawn.sizeHint(), plain.sizeHint()) << what;
            EXPECT_EQ(drawn.minimumSizeHint(), plain.minimumSizeHint()) << what;
            auto holds = [&](const QString& longest) {
                symbols.resize(symbols.sizeHint());
                QStyleOptionComboBox option;
                option.initFrom(&symbols);
                option.rect = symbols.rect();
                const QRect field = symbols.style()->subControlRect(
                    QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &symbols);
                const int needed = std::max(qCeil(QFontMetricsF(symbols.font()).horizontalAdvance(longest)),
                    length * symbols.fontMetrics().horizontalAdvance(u'X'));
                EXPECT_GE(field.width(), needed) << what;
                EXPECT_LE(field.width(), needed + 8) << what;
                EXPECT_EQ(symbols.sizeHint().height(), drawn.sizeHint().height()) << what;
            };
            holds(QString::fromUtf8("🟡 En proceso"));

            const QString longer = QString::fromUtf8("📎 Un documento con un nombre bastante más largo");
            plain.addItem(longer.mid(2));
            drawn.addItem(longer.mid(2));
            symbols.addItem(longer);
            EXPECT_EQ(drawn.sizeHint(), plain.sizeHint()) << what << " longer option";
            holds(longer);
            for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn), static_cast<QComboBox*>(&symbols)}) {
                QFont bigger = c->font();
                bigger.setPixelSize(20);
                c->setFont(bigger);
            }
            EXPECT_EQ(drawn.sizeHint(), plain.sizeHint()) << what << " bigger font";
            holds(longer);
            for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn)})
                c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            EXPECT_EQ(drawn.sizeHint(), plain.sizeHint()) << what << " minimum length";
        }
    }
}

// A model set later is measured, and watched for its changes, in place of the one it replaces
// (which QComboBox deletes when it was its own).
TEST(SymbolComboBox, AModelSetLaterIsMeasuredAndWatched)
{
    cx::ui::registerFonts();
    QComboBox plain;
    cx::ui::SymbolComboBox drawn;
    for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn)}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->addItem("Uno");
        c->setModel(new QStringListModel({"Dos", "Tres"}, c));
        c->ensurePolished();
    }
    EXPECT_EQ(drawn.sizeHint(), plain.sizeHint());
    for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn)})
        c->addItem("Una opción bastante más larga que las otras");
    EXPECT_EQ(drawn.sizeHint(), plain.sizeHint());
}

// The option shown draws its symbol where QComboBox draws it, and the rest of its text after it.
TEST(SymbolComboBox, DrawsTheShownOptionAsQComboBox)
{
    cx::ui::registerFonts();
    QComboBox plain;
    cx::ui::SymbolComboBox drawn;
    for (QComboBox* c : {&plain, static_cast<QComboBox*>(&drawn)}) {
        QFont font("Barlow");
        font.setPixelSize(24);
        c->setFont(font);
        c->setStyleSheet("QComboBox { background: white; border: none; padding: 2px 6px; }");
        c->addItem(QString::fromUtf8("✅ Entregado"));
        c->resize(260, c->sizeHint().height());
    }
    // The inked box of each half of the field: the symbol's, then the text's.
    auto inked = [](QWidget& w, int from, int to) {
        QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        w.render(&img);
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = from; x < to; ++x)
                if (qGray(img.pixel(x, y)) < 200)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    for (const auto& [from, to] : {std::pair{0, 40}, std::pair{40, 200}}) {
        const QRect a = inked(plain, from, to), b = inked(drawn, from, to);
        ASSERT_FALSE(b.isEmpty()) << from;
        EXPECT_NEAR(a.left(), b.left(), 2) << from;
        EXPECT_NEAR(a.top(), b.top(), 2) << from;
        EXPECT_NEAR(a.right(), b.right(), 2) << from;
        EXPECT_NEAR(a.bottom(), b.bottom(), 2) << from;
    }
}

// The symbol's picture lands where Qt draws the symbol: the two renderings differ only by
// scaling, never by a shifted or missing symbol.
TEST(SymbolLabel, DrawsTheSymbolWhereQLabelDoes)
{
    cx::ui::registerFonts();
    // The symbols open the line or (the greeting) close it.
    for (const char* t : {"⚡ Calcular", "🔍 Verificación", "Hola 👋"}) {
        const bool closing = QString::fromUtf8(t).startsWith(u'H');
        QFont font("Barlow");
        font.setPixelSize(24);
        QLabel plain(QString::fromUtf8(t));
        SymbolLabel drawn(QString::fromUtf8(t));
        for (QLabel* l : {&plain, static_cast<QLabel*>(&drawn)}) {
            l->setFont(font);
            l->resize(l->sizeHint());
        }
        auto inked = [closing](QWidget& w) {
            QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            w.render(&img);
            QRect box;
            // The symbol's part of the line.
            const int desde = closing ? img.width() * 3 / 4 : 0, hasta = closing ? img.width() : img.width() / 4;
            for (int y = 0; y < img.height(); ++y)
                for (int x = desde; x < hasta; ++x)
                    if (img.pixel(x, y) != qRgb(255, 255, 255))
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect a = inked(plain), b = inked(drawn);
        ASSERT_FALSE(b.isEmpty()) << t;
        EXPECT_NEAR(a.left(), b.left(), 1) << t;
        EXPECT_NEAR(a.top(), b.top(), 1) << t;
        EXPECT_NEAR(a.right(), b.right(), 1) << t;
        EXPECT_NEAR(a.bottom(), b.bottom(), 1) << t;
    }
}

// A wrapping label that opens with a symbol (a card's title) takes the shape QLabel gives it at
// every width, narrower than its first word included, and draws its symbol and lines where
// QLabel does.
TEST(SymbolLabel, WrapsAsQLabel)
{
    cx::ui::registerFonts();
    const char* texts[] = {"📏 Referencia Diámetros Interiores — Datos sanitarios", "📊 Resultados",
        "🔩 Tabla de Coeficientes K — Accesorios y Singularidades de la instalación interior",
        "⚙️ Dimensionamiento de Bomba AP"};
    for (const char* t : texts) {
        for (int pixels : {15, 20}) {
            QFont font("Barlow");
            font.setPixelSize(pixels);
            font.setWeight(QFont::Bold);
            for (const char* sheet : {"", "QLabel { padding: 3px 10px; border: 1px solid gray; }"}) {
                QLabel plain(QString::fromUtf8(t));
                SymbolLabel drawn(QString::fromUtf8(t));
                for (QLabel* l : {&plain, static_cast<QLabel*>(&drawn)}) {
                    l->setFont(font);
                    l->setStyleSheet(sheet);
                    l->setWordWrap(true);
                }
                // The same lines at every width; a line may come out a pixel lower than Qt's own,
                // which rounds some fonts' line heights up.
                auto lines = [&](int h) { return 1 + h / pixels; };
                EXPECT_EQ(drawn.text(), QString::fromUtf8(t));
                EXPECT_EQ(drawn.sizeHint().width(), plain.sizeHint().width()) << t << " " << pixels << " " << sheet;
                EXPECT_NEAR(drawn.sizeHint().height(), plain.sizeHint().height(), lines(plain.sizeHint().height()))
                    << t << " " << pixels << " " << sheet;
                EXPECT_EQ(drawn.minimumSizeHint().width(), plain.minimumSizeHint().width()) << t << " " << pixels;
                EXPECT_NEAR(drawn.minimumSizeHint().height(), plain.minimumSizeHint().height(), 1)
                    << t << " " << pixels;
                for (int w : {30, 90, 160, 260, 420, 900}) {
                    const int h = plain.heightForWidth(w);
                    EXPECT_LE(drawn.heightForWidth(w), h) << t << " " << pixels << " " << w;
                    EXPECT_GE(drawn.heightForWidth(w), h - h / (pixels + 4)) << t << " " << pixels << " " << w;
                }
            }
        }
    }
    // Drawn in a narrow box (three lines): the same ink, but for the symbol's scaling.
    for (const char* t : {"📏 Referencia Diámetros Interiores", "🔩 Coeficientes"}) {
        QFont font("Barlow");
        font.setPixelSize(20);
        QLabel plain(QString::fromUtf8(t));
        SymbolLabel drawn(QString::fromUtf8(t));
        for (QLabel* l : {&plain, static_cast<QLabel*>(&drawn)}) {
            l->setFont(font);
            l->setWordWrap(true);
            l->resize(150, l->heightForWidth(150) + 10);
        }
        auto render = [](QWidget& w) {
            QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            w.render(&img);
            return img;
        };
        const QImage a = render(plain), b = render(drawn);
        auto inked = [](const QImage& img, int fromX, int toX) {
            QRect box;
            for (int y = 0; y < img.height(); ++y)
                for (int x = fromX; x < std::min(toX, img.width()); ++x)
                    if (img.pixel(x, y) != qRgb(255, 255, 255))
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        // The symbol (the first 24 pixels) and the text's lines below the first.
        const QRect sa = inked(a, 0, 24), sb = inked(b, 0, 24);
        ASSERT_FALSE(sb.isEmpty()) << t;
        EXPECT_NEAR(sa.top(), sb.top(), 1) << t;
        EXPECT_NEAR(sa.left(), sb.left(), 1) << t;
        EXPECT_NEAR(sa.right(), sb.right(), 1) << t;
        int distintos = 0;
        for (int y = sa.bottom() + 2; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                distintos += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(distintos, 0) << t;
    }
}

// A table cell that opens with a symbol fits its column and row as the style's own cell does,
// and its symbol lands where the style draws it.
TEST(SymbolItemDelegate, MeasuresAndDrawsAsTheStyleDoes)
{
    cx::ui::registerFonts();
    for (const char* t : {"✅ Sí", "❌ No", "⚙️ Bomba 1.5 HP"}) {
        auto table = [&](bool symbols) {
            auto* w = new QTableWidget(1, 1);
            if (symbols)
                w->setItemDelegate(new cx::ui::SymbolItemDelegate(w));
            QFont f("Barlow");
            f.setPixelSize(14);
            w->setFont(f);
            w->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(t)));
            w->resizeColumnsToContents();
            w->resizeRowsToContents();
            w->resize(300, 120);
            return w;
        };
        std::unique_ptr<QTableWidget> plain(table(false)), drawn(table(true));
        EXPECT_EQ(drawn->columnWidth(0), plain->columnWidth(0)) << t;
        EXPECT_EQ(drawn->rowHeight(0), plain->rowHeight(0)) << t;
        EXPECT_EQ(drawn->item(0, 0)->text(), QString::fromUtf8(t));
        auto inked = [](QTableWidget& w) {
            QImage img(w.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            w.viewport()->render(&img);
            const QRect cell = w.visualRect(w.model()->index(0, 0));
            const QColor background = img.pixelColor(cell.left() + 1, cell.top() + 1);
            QRect box;
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                for (int x = cell.left() + 1; x < cell.left() + 24; ++x)  // the symbol's part of the cell
                    if (img.pixelColor(x, y) != background)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect a = inked(*plain), b = inked(*drawn);
        ASSERT_FALSE(b.isEmpty()) << t;
        EXPECT_NEAR(a.left(), b.left(), 1) << t;
        EXPECT_NEAR(a.top(), b.top(), 1) << t;
        EXPECT_NEAR(a.bottom(), b.bottom(), 1) << t;
    }
}

// Sizes are kept between measures, yet a cell whose text, font or view style changed is measured
// again: a table resized to its contents never keeps a stale width.
TEST(SymbolItemDelegate, KeptSizesFollowTextFontAndStyle)
{
    cx::ui::registerFonts();
    QTableWidget w(2, 1);
    w.setItemDelegate(new cx::ui::SymbolItemDelegate(&w));
    QFont f("Barlow");
    f.setPixelSize(14);
    w.setFont(f);
    w.setItem(0, 0, new QTableWidgetItem(QString::fromUtf8("✅ Sí")));
    w.setItem(1, 0, new QTableWidgetItem("12.5"));
    w.resizeColumnsToContents();
    const int first = w.columnWidth(0);
    w.resizeColumnsToContents();
    EXPECT_EQ(w.columnWidth(0), first);  // measured again from what was kept
    w.item(0, 0)->setText(QString::fromUtf8("✅ Cumple con holgura"));
    w.resizeColumnsToContents();
    const int longer = w.columnWidth(0);
    EXPECT_GT(longer, first);
    QFont bold = w.item(0, 0)->font();
    bold.setPixelSize(20);
    w.item(0, 0)->setFont(bold);
    w.resizeColumnsToContents();
    EXPECT_GT(w.columnWidth(0), longer);
    w.item(0, 0)->setFont(f);
    w.resizeColumnsToContents();
    EXPECT_EQ(w.columnWidth(0), longer);
    w.setStyleSheet("QTableView::item { padding: 0 30px; }");
    w.resizeColumnsToContents();
    EXPECT_GE(w.columnWidth(0), longer + 50);
}

}  // namespace

namespace {

cx::ui::SymbolSources muestra()
{
    cx::ui::SymbolSources data;
    cx::ui::SymbolSource s;
    s.image = QImage(5, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            s.image.setPixel(x, y, qRgba(x * 40, y * 80, 7, 255));
    s.width = 5.5;
    s.ascent = 2.25;
    s.descent = 0.75;
    s.baseline = 2;
    data.sources.emplace(QString::fromUtf8("⚡"), s);
    s.image = s.image.mirrored();
    data.sources.emplace(QString::fromUtf8("🇨🇱"), s);
    data.scales.emplace(13, 0.3125);
    return data;
}

}  // namespace

// The symbols drawn at the emoji font's size come back whole from the cache file; a file of
// another emoji font, or one cut short or with bytes after its end, is not read at all.
TEST(SymbolCache, ReadsBackWhatItWroteAndRefusesAnyOtherFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/simbolos.bin");
    const cx::ui::SymbolSources data = muestra();
    ASSERT_TRUE(cx::ui::writeSymbolCache(path, "fuente-a", data));

    const auto read = cx::ui::readSymbolCache(path, "fuente-a");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->sources.size(), 2u);
    for (const auto& [symbol, s] : data.sources) {
        const cx::ui::SymbolSource& r = read->sources.at(symbol);
        EXPECT_EQ(r.image, s.image);
        EXPECT_DOUBLE_EQ(r.width, s.width);
        EXPECT_DOUBLE_EQ(r.ascent, s.ascent);
        EXPECT_DOUBLE_EQ(r.descent, s.descent);
        EXPECT_DOUBLE_EQ(r.baseline, s.baseline);
    }
    EXPECT_EQ(read->scales, data.scales);

    EXPECT_FALSE(cx::ui::readSymbolCache(path, "fuente-b").has_value());
    EXPECT_FALSE(cx::ui::readSymbolCache(dir.filePath("no-existe.bin"), "fuente-a").has_value());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    auto probar = [&](const QByteArray& bytes) {
        QFile g(path);
        EXPECT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(bytes);
        g.close();
        return cx::ui::readSymbolCache(path, "fuente-a").has_value();
    };
    EXPECT_FALSE(probar(whole.left(whole.size() - 10)));
    EXPECT_FALSE(probar(whole.left(40)));
    EXPECT_FALSE(probar(whole + "x"));
    EXPECT_FALSE(probar(QByteArray("no es un archivo de símbolos")));
    EXPECT_TRUE(probar(whole));
}
