/*
 * Builds the shared pipe-data widgets. fillGroupedCombo and comboIndexOfValue fill a choice with
 * group headings and find an option by its value. RefDiametrosGrid draws one card per family from
 * the current materials, rebuilds them when the MATERIALES topic is published or the theme turns
 * dark or light, and queues a delete for each custom diameter. FittingsKTable lays the fitting
 * coefficients out once, in two column pairs.
 */
#include "materiales_widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "calculator/core/links.h"
#include "calculator/core/materiales.h"
#include "calculator_view.h"
#include "common/format.h"
#include "common/ui/flow_layout.h"
#include "common/ui/widgets.h"

namespace cx::ui {

void fillGroupedCombo(QComboBox* combo, const std::vector<Option>& options)
{
    // The model is parented to the combo. Each option row keeps its value under Qt::UserRole, and
    // headings carry no value.
    auto* model = new QStandardItemModel(combo);
    // The running group starts empty, so options before the first named group get no heading. A
    // heading appears only on a change of group: groups A, A, B, A give headings A, B, A.
    std::string group;
    for (const Option& o : options) {
        if (o.group != group) {
            group = o.group;
            if (!group.empty()) {
                auto* heading = new QStandardItem(qs(group));
                // With no flags the heading can't be selected, and comboIndexOfValue also skips it
                // because it isn't enabled.
                heading->setFlags(Qt::NoItemFlags);
                QFont f = heading->font();
                f.setBold(true);
                heading->setFont(f);
                model->appendRow(heading);
            }
        }
        auto* item = new QStandardItem(qs(o.text));
        item->setData(qs(o.value), Qt::UserRole);
        model->appendRow(item);
    }
    combo->setModel(model);
}

// Linear scan that returns the first enabled row whose UserRole value matches.
int comboIndexOfValue(const QComboBox* combo, const QString& value)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, Qt::UserRole).toString() == value
            && (combo->model()->flags(combo->model()->index(i, 0)) & Qt::ItemIsEnabled))
            return i;
    return -1;
}

// ── diameter reference ──

RefDiametrosGrid::RefDiametrosGrid(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName("ref-diametros");
    // The layout is reached later only through layout(), and rebuild empties and refills it.
    new FlowLayout(this, 0, 12, 12);
    // The callback captures this. The token is kept so the destructor can unsubscribe it.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == topics::MATERIALES)
            rebuild();
    });
    // Records the theme used for the first build, so changeEvent can tell a real flip between dark
    // and light.
    m_dark = themeOf(this).dark;
    rebuild();
}

RefDiametrosGrid::~RefDiametrosGrid()
{
    m_calc.unsubscribe(m_token);
}

void RefDiametrosGrid::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Only a change of the dark flag triggers a rebuild. Other style changes keep the cards, whose
    // custom rows carry an inline colour taken at build time.
    if (event->type() == QEvent::StyleChange && themeOf(this).dark != m_dark) {
        m_dark = !m_dark;
        rebuild();
    }
}

void RefDiametrosGrid::rebuild()
{
    QLayout* flow = layout();
    // Removes every item until takeAt returns null, deleting each card along with its layout item,
    // so no card from the last build stays.
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Theme t = themeOf(this);
    // The custom-row background is fixed into inline style sheets here, which is why a theme flip
    // needs a full rebuild.
    const QString customBg = t.warnCellBg.name();
    Calculadora& calc = m_calc;
    for (const RefColumna& col : refDiametros(calc.MATERIALES)) {
        auto* card = new QFrame(this);
        card->setObjectName("cxSubCard");
        card->setProperty("familia", qs(col.familia));
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(12, 10, 12, 10);
        v->setSpacing(6);
        v->addWidget(plainLabel(col.titulo, "cxCardTitle", card));
        auto* grid = new QGridLayout();
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(2);
        // Row 0 holds the headers, diameter rows start at 1, and column 2 is used only by the
        // delete button of custom rows.
        grid->addWidget(plainLabel("Nominal", "cxFieldLabel", card), 0, 0);
        auto* h = plainLabel("Ø int (mm)", "cxFieldLabel", card);
        h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(h, 0, 1);
        int r = 1;
        for (const RefFila& f : col.filas) {
            // A custom row reads "⚙ nominal" and, when a manufacturer is known, has the
            // manufacturer on a second line.
            std::string nominal = f.custom ? "⚙ " + f.nominal : f.nominal;
            if (f.custom && f.fabricante)
                nominal += "\n" + *f.fabricante;
            auto* n = plainLabel(nominal, "cxRefNominal", card);
            auto* d = plainLabel(f.dint, "cxRefDint", card);
            d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            d->setStyleSheet("font-family: 'JetBrains Mono'; font-size: 13px;");
            if (f.custom) {
                const QString css =
                    QStringLiteral("background: %1; border-radius: 4px; padding: 1px 4px;").arg(customBg);
                n->setStyleSheet(css);
                // This replaces the earlier style sheet, so the font settings are repeated after
                // the background.
                d->setStyleSheet(css + " font-family: 'JetBrains Mono'; font-size: 13px;");
                auto* del = button("✕", card);
                del->setObjectName("cxRowDelete");
                del->setToolTip("Eliminar diámetro personalizado");
                del->setAccessibleName(qs("Eliminar " + f.label));
                // The label is copied into the closure because f belongs to the list returned by
                // refDiametros for this loop only.
                const std::string label = f.label;
                // The reference is redrawn by the delete itself: let the click finish first.
                connect(del, &QPushButton::clicked, this, [this, &calc, label] {
                    // Queued on this widget, the delete runs after the click handler has returned.
                    // The rebuild it causes then deletes the button that was clicked.
                    QMetaObject::invokeMethod(
                        this,
                        [&calc, label] {
                            calc.guard("materiales: eliminar diámetro", [&] { deleteCustomDiam(calc, label); });
                        },
                        Qt::QueuedConnection);
                });
                grid->addWidget(del, r, 2);
            }
            grid->addWidget(n, r, 0);
            grid->addWidget(d, r, 1);
            ++r;
        }
        v->addLayout(grid);
        v->addStretch(1);
        card->setMinimumWidth(168);
        flow->addWidget(card);
    }
}

// ── fitting coefficients ──

FittingsKTable::FittingsKTable(QWidget* parent) : QFrame(parent)
{
    setObjectName("fittings-k");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    const auto& fittings = FITTINGS();
    // The left side takes the extra item when the count is odd: with 7 fittings, half is 4, so
    // items 0–3 fill rows 1–4 on the left and items 4–6 fill rows 1–3 on the right.
    const int half = static_cast<int>((fittings.size() + 1) / 2);
    for (int side = 0; side < 2; ++side) {
        grid->addWidget(plainLabel("Accesorio", "cxFieldLabel", this), 0, side * 3);
        auto* k = plainLabel("K", "cxFieldLabel", this);
        k->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(k, 0, side * 3 + 1);
    }
    for (int i = 0; i < static_cast<int>(fittings.size()); ++i) {
        const int side = i < half ? 0 : 1;
        const int row = 1 + (i < half ? i : i - half);
        grid->addWidget(plainLabel(fittings[static_cast<std::size_t>(i)].label, "cxHint", this), row, side * 3);
        auto* k = plainLabel(plainNumber(fittings[static_cast<std::size_t>(i)].K), "cxRefDint", this);
        k->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        k->setStyleSheet("font-family: 'JetBrains Mono'; font-size: 13px;");
        grid->addWidget(k, row, side * 3 + 1);
    }
    // Column 2 is an empty gap between the pairs (0,1) and (3,4). The stretch goes to the two name
    // columns.
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
}

}  // namespace cx::ui
