#include "gastos_widgets.h"

#include <QLabel>

#include "calculator/core/links.h"
#include "calculator/ui/blocks/widget_kinds.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "calculator/modules/water_supply/gastos.h"
#include "calculator/ui/materiales_widgets.h"
#include "common/format.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

enum RowCol { COL_ART, COL_SIMB, COL_CANT, COL_QI, COL_TOTAL, COL_DEL, ROW_COLS };
constexpr int ROW_HEIGHT = 40;

QTableWidgetItem* readOnly(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled);
    it->setTextAlignment(align);
    return it;
}

}  // namespace

// ── catalog ──

namespace {
enum CatCol { C_FUENTE, C_NOMBRE, C_SIMB, C_QIAF, C_QIAC, C_DESC, C_UEH1, C_UEH2, C_UEH3, C_ACT, CAT_COLS };
const char* CAMPOS[] = {"", "", "", "qiAF", "qiAC", "desc", "ueh1", "ueh2", "ueh3"};
}  // namespace

ArtsCatalogTable::ArtsCatalogTable(Calculadora& calc, QWidget* parent) : QTableWidget(parent), m_calc(calc)
{
    setObjectName("arts-catalog");
    setColumnCount(CAT_COLS);
    setHorizontalHeaderLabels({"Fuente", "Artefacto", "Símb.", "QI AF (L/min)", "QI AC (L/min)", "Ø desc. (mm)",
        "UEH Cl.1", "UEH Cl.2", "UEH Cl.3", ""});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(C_NOMBRE, QHeaderView::Stretch);
    horizontalHeader()->setMinimumSectionSize(40);
    setColumnWidth(C_FUENTE, 104);
    setColumnWidth(C_SIMB, 64);
    for (int c = C_QIAF; c <= C_DESC; ++c)
        setColumnWidth(c, 100);
    for (int c = C_UEH1; c <= C_UEH3; ++c)
        setColumnWidth(c, 76);
    setColumnWidth(C_ACT, 44);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    connect(this, &QTableWidget::itemChanged, this, &ArtsCatalogTable::cellEdited);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != C_ACT || row < 0 || static_cast<std::size_t>(row) >= m_calc.ARTS.size())
            return;
        const std::size_t idx = static_cast<std::size_t>(row);
        const bool custom = m_calc.ARTS[idx].custom;
        // The catalog is redrawn by the action; let the click finish first.
        QMetaObject::invokeMethod(
            this,
            [this, idx, custom] {
                m_calc.guard("gastos: catálogo", [&] {
                    if (custom)
                        gastos::deleteCustomArt(m_calc, idx);
                    else
                        gastos::resetArtefacto(m_calc, idx);
                });
            },
            Qt::QueuedConnection);
    });
    viewport()->setMouseTracking(true);
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == topics::ARTS)
            rebuild();
    });
    rebuild();
}

ArtsCatalogTable::~ArtsCatalogTable()
{
    m_calc.unsubscribe(m_token);
}

void ArtsCatalogTable::fitHeight()
{
    int h = horizontalHeader()->height() + 4;
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    setFixedHeight(h);
}

void ArtsCatalogTable::rebuild()
{
    m_filling = true;
    clearContents();
    setRowCount(static_cast<int>(m_calc.ARTS.size()));
    const QColor modifiedBg(0xfe, 0xf3, 0xc7);
    for (int r = 0; r < rowCount(); ++r) {
        const Fixture& f = m_calc.ARTS[static_cast<std::size_t>(r)];
        setItem(r, C_FUENTE, readOnly(f.custom ? "⚙ Fabricante" : "RIDAA"));
        std::string name = f.nombre + (f.modificado ? " ✏" : "");
        if (f.custom && f.fabricante)
            name += "\n" + *f.fabricante;
        auto* nameItem = readOnly(qs(name));
        if (f.modificado)
            nameItem->setToolTip("Valores modificados");
        setItem(r, C_NOMBRE, nameItem);
        setItem(r, C_SIMB, readOnly(qs(f.simb), Qt::AlignCenter));
        const double values[] = {f.qiAF, f.qiAC, f.desc, f.ueh[0], f.ueh[1], f.ueh[2]};
        for (int c = C_QIAF; c <= C_UEH3; ++c) {
            auto* it = new QTableWidgetItem(qs(plainNumber(values[c - C_QIAF])));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            it->setToolTip("Doble clic para editar");
            setItem(r, c, it);
        }
        if (f.modificado)
            for (int c = 0; c < C_ACT; ++c) {
                item(r, c)->setBackground(modifiedBg);
                item(r, c)->setForeground(QColor(0x0f, 0x22, 0x33));
            }
        // The last cell restores a built-in fixture or deletes a custom one (a click on it).
        auto* act = readOnly(f.custom ? "✕" : "↺", Qt::AlignCenter);
        act->setToolTip(f.custom ? "Eliminar artefacto personalizado" : "Restaurar valores RIDAA originales");
        act->setForeground(QColor(0x8a, 0x99, 0xab));
        setItem(r, C_ACT, act);
    }
    for (int r = 0; r < rowCount(); ++r) {
        const Fixture& f = m_calc.ARTS[static_cast<std::size_t>(r)];
        setRowHeight(r, f.custom && f.fabricante ? 50 : 34);
    }
    fitHeight();
    m_filling = false;
}

void ArtsCatalogTable::cellEdited(QTableWidgetItem* item)
{
    if (m_filling || !item || item->column() < C_QIAF || item->column() > C_UEH3)
        return;
    const std::size_t idx = static_cast<std::size_t>(item->row());
    const std::string campo = CAMPOS[item->column()];
    const std::string valor = item->text().toStdString();
    // The catalog is redrawn by the edit itself; let this edit finish first.
    QMetaObject::invokeMethod(
        this,
        [this, idx, campo, valor] {
            m_calc.guard("gastos: editar catálogo", [&] { gastos::editarArtefacto(m_calc, idx, campo, valor); });
        },
        Qt::QueuedConnection);
}

void registerGastosWidgets()
{
    registerWidgetKind(gastos::CATALOGO_ARTS, [](Calculadora& c, QWidget* p) { return new ArtsCatalogTable(c, p); });
    registerWidgetKind(gastos::FORMULA_QMP, [](Calculadora&, QWidget* p) {
        // The official formula, set with its exponent raised (a fixed text of our own).
        auto* f = new QLabel(p);
        f->setObjectName("cxFormula");
        f->setTextFormat(Qt::RichText);
        f->setText("<span style='font-size:17px; font-weight:700;'>QMP = 1.7391 × QI<sup>0.6891</sup></span>"
                   "<span style='font-size:13px;'> [L/min].</span>");
        return f;
    });
}

}  // namespace cx::ui
