#include "form_builder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "calculator/modules/tools/exportar_excel.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/tools/word_exportar.h"
#include "calculator/ui/blocks/catalog_view.h"
#include "calculator/ui/blocks/message_blocks.h"
#include "calculator/ui/blocks/result_table.h"
#include "calculator/ui/blocks/row_list.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "common/ui/columns_layout.h"
#include "common/ui/flow_layout.h"
#include "common/ui/symbols.h"
#include "common/ui/widgets.h"
#include "materiales_widgets.h"

namespace cx::ui {

namespace {

// A form's cell: never narrower than a number box with its label on two lines (so a card at
// the window's minimum width takes two or three columns), never wider than a long choice needs.
constexpr int FIELD_MIN_WIDTH = 210;
constexpr int FIELD_MAX_WIDTH = 420;

// A field's fixed label or hint. Measuring wrapped text is costly and a layout pass asks for the
// same width several times (and again at every pass), so the last answer is kept until the
// label's font or style changes.
// The panel's title with its toolbar: side by side while the title takes at most two lines beside
// the buttons; on a panel too narrow for that (a long title at the window's minimum width) the
// toolbar goes under the title instead of leaving the title a column of four or five lines. The
// height follows from the width (heightForWidth), so the panel's first layout is its final one.
class PanelHead : public QWidget {
public:
    PanelHead(QLabel* title, QWidget* toolbar, QWidget* parent) : QWidget(parent), m_title(title), m_toolbar(toolbar)
    {
        setObjectName("cxPanelHead");
        m_title->setParent(this);
        m_toolbar->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        const QSize bar = m_toolbar->sizeHint();
        const QSize title = m_title->sizeHint();
        return {title.width() + SPACING + bar.width(), std::max(title.height(), bar.height())};
    }
    QSize minimumSizeHint() const override { return {m_toolbar->sizeHint().width(), heightForWidth(0)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QSize bar = m_toolbar->sizeHint();
        if (stacked(width))
            return m_title->heightForWidth(std::max(1, width)) + SPACING + bar.height();
        return std::max(m_title->heightForWidth(width - bar.width() - SPACING), bar.height());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int width = event->size().width();
        const QSize bar = m_toolbar->sizeHint();
        if (stacked(width)) {
            const int titleHeight = m_title->heightForWidth(width);
            m_title->setGeometry(0, 0, width, titleHeight);
            m_toolbar->setGeometry(0, titleHeight + SPACING, std::min(width, bar.width()), bar.height());
        } else {
            const int titleWidth = width - bar.width() - SPACING;
            m_title->setGeometry(0, 0, titleWidth, m_title->heightForWidth(titleWidth));
            m_toolbar->setGeometry(titleWidth + SPACING, 0, bar.width(), bar.height());
        }
    }

private:
    static constexpr int SPACING = 8;

    // The title goes above the toolbar when there is no room beside it for two lines of it, or
    // when beside it the title would break while above it it holds on one line (a last word
    // left alone on a second line looks like a slip).
    bool stacked(int width) const
    {
        const int beside = width - m_toolbar->sizeHint().width() - SPACING;
        if (beside <= 0)
            return true;
        const int line = std::max(1, m_title->fontMetrics().lineSpacing());
        const int besideHeight = m_title->heightForWidth(beside);
        if (besideHeight > 2 * line + line / 2)
            return true;
        return besideHeight > line + line / 2 && m_title->heightForWidth(width) <= line + line / 2;
    }

    QLabel* m_title;
    QWidget* m_toolbar;
};

class FieldText : public QLabel {
public:
    FieldText(const std::string& text, const char* objectName, QWidget* parent)
        : QLabel(QString::fromStdString(text), parent)
    {
        setObjectName(QString::fromUtf8(objectName));
        setTextFormat(Qt::PlainText);
        ensurePolished();  // measured in the font its style gives it
        // Longer than the narrowest column: it wraps there. A shorter one never needs to.
        setWordWrap(sizeHint().width() > FIELD_MIN_WIDTH);
    }
    int heightForWidth(int width) const override
    {
        if (width != m_width) {
            m_height = QLabel::heightForWidth(width);
            m_width = width;
        }
        return m_height;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        m_width = -1;
        QLabel::changeEvent(event);
    }

private:
    mutable int m_width = -1;
    mutable int m_height = 0;
};

// A field of a form: its label, its input and its hint. Its row lines its label up with the
// others' (see CeldaConEtiqueta).
class CeldaCampo : public QWidget, public CeldaConEtiqueta {
public:
    using QWidget::QWidget;
    QLabel* etiqueta = nullptr;
    int alturaEtiqueta(int ancho) const override
    {
        if (!etiqueta || etiqueta->isHidden())
            return 0;
        return etiqueta->hasHeightForWidth() ? etiqueta->heightForWidth(ancho) : etiqueta->sizeHint().height();
    }
};

// A choice as wide as its column, not as its longest option; its open list shows them whole. A
// choice narrower than its text ends it with "…" and shows it whole in its tooltip.
class FieldChoice : public SymbolComboBox {
public:
    explicit FieldChoice(QWidget* parent) : SymbolComboBox(parent)
    {
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(8);
        setElided(true);
    }
    void showPopup() override
    {
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 8);
        QComboBox::showPopup();
    }
};

}  // namespace

ModulePanel::ModulePanel(Calculadora& calc, const ModuleDecl& decl, QWidget* parent)
    : QWidget(parent), m_calc(calc), m_key(decl.key)
{
    setObjectName(QString::fromStdString("panel-" + decl.key));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 24);
    layout->setSpacing(14);

    if (decl.headingCard) {
        auto* card = new QFrame(this);
        card->setObjectName("cxCard");
        auto* cl = new QHBoxLayout(card);
        cl->setContentsMargins(18, 14, 18, 14);
        cl->addWidget(plainLabel(decl.panelTitle, "cxPanelTitle", card));
        cl->addStretch();
        if (!decl.tutorialPage.empty())
            cl->addWidget(buildToolbar(decl, card));
        layout->addWidget(card);
    } else {
        auto* title = plainLabel(decl.panelTitle, "cxPanelTitle", this);
        title->setWordWrap(true);
        layout->addWidget(new PanelHead(title, buildToolbar(decl, this), this));
    }
    for (const BlockDecl& b : decl.blocks)
        layout->addWidget(buildBlock(b, this));
    layout->addStretch(1);

    m_token = calc.fields().subscribe([this](const std::string& id) { fieldChanged(id); });
}

ModulePanel::~ModulePanel()
{
    m_calc.fields().unsubscribe(m_token);
}

void ModulePanel::fieldChanged(const std::string& id)
{
    auto [b, e] = m_updaters.equal_range(id);
    for (auto it = b; it != e; ++it)
        it->second();
}

void ModulePanel::bindVisibility(const std::string& id, QWidget* w)
{
    if (id.empty())
        return;
    auto update = [this, id, w] { w->setVisible(m_calc.fields().visible(id)); };
    update();
    m_updaters.emplace(id, update);
}

QWidget* ModulePanel::buildToolbar(const ModuleDecl& decl, QWidget* parent)
{
    auto* bar = new QWidget(parent);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    Calculadora& calc = m_calc;
    const std::string key = decl.key;
    if (!decl.tutorialPage.empty()) {
        auto* b = button("📺 Tutorial", bar);
        b->setObjectName("cxTutorial");
        b->setToolTip("Ver video tutorial de este módulo (abre en nueva pestaña)");
        connect(b, &QPushButton::clicked, bar, [&calc, key] { calc.openTutorial(key); });
        l->addWidget(b);
    }
    if (decl.toolbar.diagram) {
        auto* b = button("📐 Ver diagrama", bar);
        const std::string id = decl.toolbar.diagramId;
        connect(b, &QPushButton::clicked, bar, [&calc, id] { calc.abrirDiag(id); });
        l->addWidget(b);
    }
    if (decl.toolbar.limpiar) {
        auto* b = button("🗑 Limpiar", bar);
        b->setObjectName("cxLimpiar");
        connect(b, &QPushButton::clicked, bar, [&calc, key] { calc.openClear(key); });
        l->addWidget(b);
    }
    if (decl.toolbar.excel && reporte::tieneHojaExcel(key)) {
        auto* b = button("📊 Excel", bar);
        b->setObjectName("cxExcel");
        b->setToolTip("Descargar los cálculos de este módulo como planilla Excel (.xls)");
        connect(b, &QPushButton::clicked, bar,
            [&calc, key] { calc.guard(key, [&] { reporte::exportModuleXLSX(calc, key); }); });
        l->addWidget(b);
    }
    if (decl.toolbar.pdf) {
        auto* b = button("📄 PDF", bar);
        b->setObjectName("cxPdf");
        b->setToolTip("Abrir la memoria de este módulo para imprimir o guardar en PDF");
        connect(b, &QPushButton::clicked, bar, [&calc, key] { reporte::exportModulePDF(calc, key); });
        l->addWidget(b);
    }
    if (decl.toolbar.word) {
        auto* b = button("📝 Word", bar);
        b->setObjectName("cxWord");
        b->setToolTip("Descargar la memoria de este módulo como documento Word (.doc)");
        connect(b, &QPushButton::clicked, bar,
            [&calc, key] { calc.guard("exportModuleWord", [&calc, key] { reporte::exportModuleWord(calc, key); }); });
        l->addWidget(b);
    }
    if (decl.toolbar.calcular) {
        auto* b = button(decl.toolbar.calcularText, bar, true);
        b->setObjectName("cxCalcular");
        connect(b, &QPushButton::clicked, bar, [&calc, key] { calc.run(key, "calcular"); });
        l->addWidget(b);
    }
    return bar;
}

QWidget* ModulePanel::buildBlock(const BlockDecl& block, QWidget* parent)
{
    Calculadora& calc = m_calc;
    const std::string key = m_key;
    if (block.kind == BlockDecl::Kind::Typed) {
        QWidget* w = buildTyped(block, parent);
        bindVisibility(block.id, w);
        return w;
    }
    if (block.kind == BlockDecl::Kind::Tabs)
        return buildTabs(block, parent);

    auto* frame = new QFrame(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(10);
    if (block.kind == BlockDecl::Kind::Banner) {
        frame->setObjectName("cxBanner");
        layout->setContentsMargins(16, 12, 16, 12);
        auto* text = plainLabel(block.title, "cxHint", frame);
        text->setWordWrap(true);
        layout->addWidget(text);
        for (const BlockDecl& child : block.children)
            layout->addWidget(buildBlock(child, frame));
        bindVisibility(block.id, frame);
        return frame;
    }
    if (block.kind == BlockDecl::Kind::Notice) {
        frame->setObjectName("cxNotice");
        layout->setContentsMargins(24, 28, 24, 28);
        auto* icon = plainLabel("🧩", "cxNoticeTitle", frame);
        icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(icon);
        auto* t = plainLabel(block.title, "cxNoticeTitle", frame);
        t->setAlignment(Qt::AlignCenter);
        t->setWordWrap(true);
        layout->addWidget(t);
        auto* h = plainLabel(block.hint, "cxHint", frame);
        h->setAlignment(Qt::AlignCenter);
        h->setWordWrap(true);
        layout->addWidget(h);
        return frame;
    }

    // A sub-tab's page is part of the panel: its cards are the panel's own.
    const bool nested = parent != this && !parent->property("cxPage").toBool();
    frame->setObjectName(nested ? "cxSubCard" : "cxCard");
    layout->setContentsMargins(18, 14, 18, 16);

    // Title row with the card's buttons at its right; more than two buttons go on a row of
    // their own under the title, so a narrow window never scrolls sideways.
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    if (!block.title.empty()) {
        const std::string t = block.marker.empty() ? block.title : block.marker + " " + block.title;
        auto* title = plainLabel(t, "cxCardTitle", frame);
        title->setWordWrap(true);
        head->addWidget(title, 1);
    }
    auto* buttonFlow = new FlowLayout(nullptr, 0, 8, 8);
    const bool ownRow = block.buttons.size() > 2;
    for (const ButtonDecl& bd : block.buttons) {
        auto* b = button(bd.text, frame, bd.primary);
        b->setObjectName(QString::fromStdString("btn-" + key + "-" + bd.action));
        if (!bd.title.empty())
            b->setToolTip(QString::fromStdString(bd.title));
        const std::string action = bd.action;
        connect(b, &QPushButton::clicked, frame, [&calc, key, action] { calc.run(key, action); });
        if (!bd.textField.empty()) {
            const std::string tf = bd.textField;
            auto update = [this, b, tf] { b->setText(QString::fromStdString(m_calc.fields().text(tf))); };
            update();
            m_updaters.emplace(tf, update);
        }
        if (ownRow)
            buttonFlow->addWidget(b);
        else
            head->addWidget(b);
    }
    if (!block.title.empty() || (!block.buttons.empty() && !ownRow))
        layout->addLayout(head);
    else
        delete head;
    if (ownRow)
        layout->addLayout(buttonFlow);
    else
        delete buttonFlow;
    if (!block.hint.empty()) {
        auto* h = plainLabel(block.hint, "cxHint", frame);
        h->setWordWrap(true);
        layout->addWidget(h);
    }

    // Inputs in columns that reflow as the window narrows, result boxes in a flowing row.
    const int columns = block.columns > 0 ? block.columns : 3;
    auto* grid = new ColumnsLayout(columns, FIELD_MIN_WIDTH, FIELD_MAX_WIDTH, 14, 10);
    int n = 0;
    auto* results = new FlowLayout(nullptr, 0, 10, 10);
    int nResults = 0;
    std::vector<QWidget*> lines;
    for (const FieldDecl& f : block.fields) {
        if (f.kind == FieldKind::Result) {
            results->addWidget(buildResult(f, frame));
            ++nResults;
        } else if (f.kind == FieldKind::Line) {
            if (f.hidden)
                continue;  // captions and button texts drawn by other widgets
            lines.push_back(buildField(f, frame));
        } else {
            grid->addWidget(buildField(f, frame));
            ++n;
        }
    }
    if (n > 0) {
        layout->addLayout(grid);
    } else {
        delete grid;
    }
    for (const BlockDecl& child : block.children)
        layout->addWidget(buildBlock(child, frame));
    for (QWidget* w : lines)
        layout->addWidget(w);
    if (nResults > 0)
        layout->addLayout(results);
    else
        delete results;
    bindVisibility(block.id, frame);
    return frame;
}

// The tabs wrap onto a second row in a narrow window; only the page of the key the bar's field
// holds is shown, so the panel is as tall as that page.
QWidget* ModulePanel::buildTabs(const BlockDecl& block, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setProperty("cxPage", true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    if (block.fields.empty())
        return box;
    const std::string id = block.fields.front().id;
    auto* bar = new QFrame(box);
    bar->setObjectName("cxSubTabs");
    bar->setAccessibleName(QString::fromStdString(id));
    auto* flow = new FlowLayout(bar, 0, 6, 6);
    layout->addWidget(bar);

    // A page's blocks are built the first time it is shown: most sub-tabs of a panel are never
    // opened in a session, and a built widget costs its polish and its style caches even hidden.
    struct Page {
        QPushButton* tab;
        QWidget* page;
        const BlockDecl* decl;
        bool built;
    };
    Calculadora& calc = m_calc;
    auto pages = std::make_shared<std::vector<Page>>();
    for (const BlockDecl& pageDecl : block.children) {
        auto* tab = new QPushButton(QString::fromStdString(pageDecl.title), bar);
        tab->setObjectName("cxSubTab");
        tab->setProperty("tabKey", QString::fromStdString(pageDecl.key));
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        flow->addWidget(tab);
        const std::string key = pageDecl.key;
        connect(tab, &QPushButton::clicked, tab, [&calc, id, key, tab] {
            tab->setChecked(true);  // a click on the tab shown keeps it shown
            calc.typed(id, key);
        });

        auto* page = new QWidget(box);
        page->setProperty("cxPage", true);
        page->setObjectName(QString::fromStdString("page-" + pageDecl.key));
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(14);
        page->hide();
        layout->addWidget(page);
        pages->push_back({tab, page, &pageDecl, false});
    }
    auto update = [this, id, pages] {
        const std::string& shown = m_calc.fields().text(id);
        for (Page& p : *pages)
            if (p.decl->key != shown) {
                p.tab->setChecked(false);
                p.page->hide();
            }
        for (Page& p : *pages)
            if (p.decl->key == shown) {
                p.tab->setChecked(true);
                if (!p.built) {
                    // Built while hidden, so the children appear with the page in one frame.
                    p.built = true;
                    for (const BlockDecl& b : p.decl->children)
                        p.page->layout()->addWidget(buildBlock(b, p.page));
                }
                p.page->show();
            }
    };
    update();
    m_updaters.emplace(id, update);
    return box;
}

namespace {
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

QWidget* ModulePanel::buildTyped(const BlockDecl& block, QWidget* parent)
{
    Calculadora& calc = m_calc;
    return std::visit(Overloaded{
                          [&](const std::monostate&) -> QWidget* { return new QWidget(parent); },
                          [&](const MessageBlock& b) -> QWidget* { return new MensajeBox(calc, b, parent); },
                          [&](const LegendBlock&) -> QWidget* { return leyendaNiveles(parent); },
                          [&](const RefTableBlock& b) -> QWidget* { return tablaReferencia(b, parent); },
                          [&](const ResultTableBlock& b) -> QWidget* { return new ResultTableView(calc, b, parent); },
                          [&](const RowListBlock& b) -> QWidget* { return new RowListView(calc, b, parent); },
                          [&](const CatalogBlock& b) -> QWidget* { return new CatalogoWidget(calc, b, parent); },
                          [&](const WidgetBlock& b) -> QWidget* {
                              if (QWidget* w = makeWidgetOfKind(calc, b.kind, parent))
                                  return w;
                              return plainLabel(
                                  "Componente no disponible: " + std::string(b.kind.name), "cxError", parent);
                          },
                      },
        block.content);
}

QWidget* ModulePanel::buildField(const FieldDecl& f, QWidget* parent)
{
    FieldStore& fs = m_calc.fields();
    Calculadora& calc = m_calc;
    const std::string id = f.id;
    if (f.kind == FieldKind::Line) {
        auto* l = plainLabel(fs.text(id), id.size() > 6 && id.ends_with("-error") ? "cxError" : "cxHint", parent);
        l->setWordWrap(true);
        l->setProperty("fieldId", QString::fromStdString(id));
        l->setObjectName(QString::fromStdString(id));
        if (id.ends_with("-error"))
            l->setProperty("cxError", true);
        auto update = [this, l, id] {
            const std::string& t = m_calc.fields().text(id);
            l->setText(QString::fromStdString(t));
            l->setVisible(m_calc.fields().visible(id) && !t.empty());
        };
        update();
        m_updaters.emplace(id, update);
        return l;
    }

    auto* box = new CeldaCampo(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    std::string label = f.label;
    if (!f.unit.empty())
        label += " (" + f.unit + ")";
    if (!label.empty()) {
        box->etiqueta = new FieldText(label, "cxFieldLabel", box);
        v->addWidget(box->etiqueta);
    }

    if (f.kind == FieldKind::Choice) {
        auto* c = new FieldChoice(box);
        c->setObjectName(QString::fromStdString(id));
        fillGroupedCombo(c, f.options);  // options of a group sit under its heading
        auto update = [this, c, id] {
            const int i = c->findData(QString::fromStdString(m_calc.fields().text(id)));
            if (i >= 0 && i != c->currentIndex()) {
                QSignalBlocker block(c);
                c->setCurrentIndex(i);
            }
        };
        update();
        m_updaters.emplace(id, update);
        connect(c, &QComboBox::currentIndexChanged, c,
            [&calc, c, id](int) { calc.typed(id, c->currentData().toString().toStdString()); });
        v->addWidget(c);
    } else {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromStdString(id));
        e->setText(QString::fromStdString(fs.text(id)));
        if (!f.placeholder.empty())
            e->setPlaceholderText(QString::fromStdString(f.placeholder));
        if (f.maxLength > 0)
            e->setMaxLength(f.maxLength);
        if (f.kind == FieldKind::Number)
            e->setAlignment(Qt::AlignRight);
        auto update = [this, e, id] {
            const QString t = QString::fromStdString(m_calc.fields().text(id));
            if (e->text() != t)
                e->setText(t);
        };
        m_updaters.emplace(id, update);
        connect(e, &QLineEdit::textEdited, e, [&calc, id](const QString& t) { calc.typed(id, t.toStdString()); });
        v->addWidget(e);
    }
    if (!f.hint.empty()) {
        v->addWidget(new FieldText(f.hint, "cxHint", box));
    }
    bindVisibility(id, box);
    return box;
}

QWidget* ModulePanel::buildResult(const FieldDecl& f, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName("cxResult");
    box->setMinimumWidth(170);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(2);
    auto* caption = plainLabel(f.label, "cxResultCaption", box);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    // The value label carries the field id, so tests and scripts find the result by it.
    auto* value = plainLabel(m_calc.fields().text(f.id), f.id.c_str(), box);
    value->setProperty("role", "value");
    auto* unit = plainLabel(f.unit, "cxResultUnit", box);
    row->addWidget(value);
    row->addWidget(unit, 0, Qt::AlignBottom);
    row->addStretch();
    v->addWidget(caption);
    v->addLayout(row);
    box->setProperty("fieldId", QString::fromStdString(f.id));
    box->setAccessibleName(QString::fromStdString(f.id));

    const std::string id = f.id;
    auto update = [this, box, value, id] {
        const FieldStore& fs = m_calc.fields();
        value->setText(QString::fromStdString(fs.text(id)));
        const char* lvl = levelName(fs.level(id));
        if (box->property("level").toString() != lvl) {
            box->setProperty("level", lvl);
            box->style()->unpolish(box);
            box->style()->polish(box);
            for (QWidget* w : box->findChildren<QWidget*>()) {
                w->style()->unpolish(w);
                w->style()->polish(w);
            }
        }
        box->setVisible(fs.visible(id));
        box->setToolTip(QString::fromStdString(fs.tooltip(id)));
    };
    update();
    m_updaters.emplace(id, update);
    if (!f.captionField.empty()) {
        const std::string cf = f.captionField;
        auto updateCaption = [this, caption, cf] {
            caption->setText(QString::fromStdString(m_calc.fields().text(cf)));
        };
        updateCaption();
        m_updaters.emplace(cf, updateCaption);
    }
    return box;
}

}  // namespace cx::ui
