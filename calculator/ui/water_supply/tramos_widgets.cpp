#include "tramos_widgets.h"

#include "calculator/core/links.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator/ui/blocks/widget_kinds.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "calculator/core/materiales.h"
#include "calculator/core/pais.h"
#include "calculator/ui/materiales_widgets.h"
#include "common/format.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

constexpr int ROW_H = 46;
constexpr int HEADER_H = 50;
constexpr int MAX_VISIBLE_ROWS = 12;
constexpr int FROZEN = 2;  // "De" and "A" stay put while the rest scrolls

using Campo = TramosModel::Campo;
using Kind = TramosModel::Kind;
using Col = TramosModel::Col;

const char* TIP_QMP = "Vacío = auto NCh2485 desde QI.";
const char* TIP_PINI = "Vacío = heredada. Valor fijo = presión en este nodo.";
const char* TIP_ALT = "Diferencia de altura (positivo = subida, negativo = bajada)";

std::vector<Col> columnasPerdidas()
{
    return {
        {Campo::De, "De", "", false, "Nodo de inicio del tramo", Kind::Text, 64, 0},
        {Campo::A, "A", "", false, "Nodo final del tramo", Kind::Text, 64, 0},
        {Campo::LReal, "L real (m)", "", false, "", Kind::Number, 78, 0},
        {Campo::LEquiv, "L equiv.", "= L real × 1.5", false, "", Kind::Computed, 98, 0},
        {Campo::Mat, "Material / Diámetro", "", false, "", Kind::Pipe, 178, 0},
        {Campo::Dint, "Ø int.", "mm (auto)", false, "", Kind::Computed, 72, 0},
        {Campo::QI, "QI (L/min)", "", false, "", Kind::Number, 82, 0},
        {Campo::QMP, "QMP (L/min)", "Auto NCh2485 | editable", false, TIP_QMP, Kind::Number, 132, 0},
        {Campo::Alt, "Alt. Δ (m)", "", false, TIP_ALT, Kind::Number, 76, 0},
        {Campo::Vel, "Vel (m/s)", "", false, "", Kind::Computed, 78, 0},
        {Campo::J, "J (mca/m)", "", false, "", Kind::Computed, 84, 0},
        {Campo::H, "J×L_eq", "(mca)", false, "", Kind::Computed, 80, 0},
        {Campo::PAcum, "P. acum", "(mca)", false, "", Kind::Computed, 80, 0},
        {Campo::PIni, "P. Inicial", "(mca) editable", false, TIP_PINI, Kind::Number, 108, 0},
        {Campo::PFin, "P. final", "(mca)", false, "", Kind::Computed, 84, 0},
        {Campo::Estado, "Estado", "", false, "", Kind::Computed, 94, 0},
        {Campo::Elim, "Elim.", "", false, "Quitar el tramo", Kind::Delete, 54, 0},
    };
}

std::vector<Col> columnasCinetico()
{
    std::vector<Col> c = {
        {Campo::De, "De", "", false, "Nodo de inicio del tramo", Kind::Text, 64, 0},
        {Campo::A, "A", "", false, "Nodo final del tramo", Kind::Text, 64, 0},
        {Campo::Mat, "Material", "", false, "", Kind::Pipe, 178, 0},
        {Campo::Dint, "Ø int", "mm auto", false, "", Kind::Computed, 66, 0},
        {Campo::QI, "QI", "(L/min)", false, "", Kind::Number, 72, 0},
        {Campo::QMP, "QMP", "NCh2485", false, TIP_QMP, Kind::Number, 112, 0},
        {Campo::LReal, "L real", "(m)", false, "", Kind::Number, 70, 0},
        {Campo::Alt, "Alt. Δ", "(m)", false, TIP_ALT, Kind::Number, 66, 0},
    };
    static const char* const fittings[] = {"Accesorio 1", "Accesorio 2", "Accesorio 3"};
    for (int k = 0; k < 3; ++k) {
        c.push_back({Campo::FitTipo, fittings[k], "Tipo", true, "", Kind::Fitting, 196, k});
        c.push_back({Campo::FitK, fittings[k], "K", true, "", Kind::Computed, 54, k});
        c.push_back({Campo::FitCant, fittings[k], "Cant.", true, "", Kind::Count, 58, k});
    }
    c.push_back({Campo::Vel, "Vel", "(m/s)", false, "", Kind::Computed, 72, 0});
    c.push_back({Campo::HfD, "hf", "Darcy", true, "", Kind::Computed, 72, 0});
    static const char* const hf[] = {"Fit.1", "Fit.2", "Fit.3"};
    for (int k = 0; k < 3; ++k)
        c.push_back({Campo::HfFit, "hf", hf[k], true, "", Kind::Computed, 66, k});
    c.push_back({Campo::HfTot, "hf", "Total", true, "", Kind::Computed, 74, 0});
    c.push_back({Campo::PIni, "P.Ini", "mca edit.", false, TIP_PINI, Kind::Number, 100, 0});
    c.push_back({Campo::PFin, "P.final", "(mca)", false, "", Kind::Computed, 80, 0});
    c.push_back({Campo::PAcum, "P.acum", "(mca)", false, "", Kind::Computed, 80, 0});
    c.push_back({Campo::Estado, "Estado", "", false, "", Kind::Computed, 94, 0});
    c.push_back({Campo::Elim, "Elim.", "", false, "Quitar el tramo", Kind::Delete, 54, 0});
    return c;
}

bool isInput(Kind k)
{
    return k == Kind::Text || k == Kind::Number || k == Kind::Pipe || k == Kind::Fitting || k == Kind::Count;
}

Tone estadoTone(tramos::Estado e)
{
    switch (e) {
    case tramos::Estado::Ok: return Tone::Green;
    case tramos::Estado::PresionBaja: return Tone::Red;
    case tramos::Estado::Velocidad: break;
    }
    return Tone::Amber;
}

struct Colores {
    QColor bg, fg;
};

Colores coloresDe(Tone tone, const Theme& t)
{
    switch (tone) {
    case Tone::Input:
    case Tone::Action: return {t.surface, t.text};
    case Tone::Auto: return {t.muted, t.text2};
    case Tone::Strong: return {t.muted, t.text};
    case Tone::Manual: return {t.manualCellBg, t.manualCellText};
    case Tone::Highlight: return {t.highlightCellBg, t.text};
    case Tone::Green: return {t.okCellBg, t.okCellText};
    case Tone::Amber: return {t.warnCellBg, t.warnCellText};
    case Tone::Red: return {t.badCellBg, t.badCellText};
    }
    return {t.surface, t.text};
}

}  // namespace

// ── model ──

TramosModel::TramosModel(Calculadora& calc, Metodo metodo, QObject* parent)
    : QAbstractTableModel(parent), m_calc(calc), m_metodo(metodo),
      m_engine(metodo == Metodo::Perdidas ? perdidas::METODO() : cinetico::METODO()),
      m_cols(metodo == Metodo::Perdidas ? columnasPerdidas() : columnasCinetico())
{
    const std::string topic = m_engine.topic;
    m_token = calc.subscribe([this, topic](const std::string& t) {
        if (t == topic || t == topics::MATERIALES || t == topics::PAIS)
            refresh();
    });
    refresh();
}

TramosModel::~TramosModel()
{
    m_calc.unsubscribe(m_token);
}

const Json& TramosModel::list() const
{
    return m_engine.leer(m_calc);
}

void TramosModel::refresh()
{
    std::vector<tramos::Tramo> t = tramos::leerTramos(list());
    m_cadena = tramos::calcular(m_calc, m_engine);
    std::vector<bool> enCatalogo;
    enCatalogo.reserve(t.size());
    for (const tramos::Tramo& x : t)
        enCatalogo.push_back(materialPorLabel(m_calc.MATERIALES, x.mat) != nullptr);
    if (t.size() != m_tramos.size()) {
        beginResetModel();
        m_tramos = std::move(t);
        m_enCatalogo = std::move(enCatalogo);
        endResetModel();
        return;
    }
    m_tramos = std::move(t);
    m_enCatalogo = std::move(enCatalogo);
    if (!m_tramos.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TramosModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tramos.size());
}

int TramosModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cols.size());
}

bool TramosModel::editable(const QModelIndex& index) const
{
    return index.isValid() && isInput(col(index.column()).kind);
}

Qt::ItemFlags TramosModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable(index))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TramosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const Col& c = col(section);
    switch (role) {
    case Qt::DisplayRole: return QString::fromUtf8(c.top);
    case RoleSub: return QString::fromUtf8(c.bottom);
    case RoleGroup: return c.group;
    case Qt::ToolTipRole: return *c.tip ? QVariant(QString::fromUtf8(c.tip)) : QVariant();
    default: return {};
    }
}

std::string TramosModel::display(int row, const Col& c, Tone& tone, bool& placeholder, std::string& sub) const
{
    const tramos::Tramo& t = m_tramos[static_cast<std::size_t>(row)];
    const tramos::ResTramo& f = m_cadena.tramos[static_cast<std::size_t>(row)];
    const tramos::Limites& lim = m_cadena.lim;
    tone = isInput(c.kind) ? Tone::Input : Tone::Auto;
    placeholder = false;
    switch (c.campo) {
    case Campo::De:
    case Campo::A: {
        const std::string& v = c.campo == Campo::De ? t.de : t.a;
        placeholder = v.empty();
        return v.empty() ? (c.campo == Campo::De ? "N1" : "N2") : v;
    }
    case Campo::LReal: return plainNumber(t.lreal);
    case Campo::LEquiv: sub = "= " + plainNumber(t.lreal) + "×1.5"; return fixed(f.leq, 2);
    case Campo::Mat:
        if (!m_enCatalogo[static_cast<std::size_t>(row)] && !t.mat.empty())
            sub = "fuera del catálogo";
        return t.mat.empty() ? std::string(NOT_COMPUTED) : t.mat;
    case Campo::Dint: return plainNumber(f.d);
    case Campo::QI: placeholder = !(t.qi > 0); return placeholder ? std::string(NOT_COMPUTED) : plainNumber(t.qi);
    case Campo::QMP:
        sub = tramos::modoEtiqueta(f.flujo.modo);
        if (f.flujo.modo == tramos::Modo::Manual) {
            tone = Tone::Manual;
            return plainNumber(*t.qmpManual);
        }
        placeholder = true;
        return fixed(f.flujo.q, 2);
    case Campo::Alt: return plainNumber(t.alt);
    case Campo::Vel:
        tone = f.V > lim.vmax ? Tone::Red : f.V < lim.vmin ? Tone::Amber : Tone::Green;
        return fixed(f.V, 3);
    case Campo::J: return fixed(f.J, 5);
    case Campo::H: return fixed(f.h, 4);
    case Campo::PAcum: return fixed(f.pAcum, 3);
    case Campo::PIni:
        if (f.piFijo) {
            tone = Tone::Manual;
            sub = "✎ fijo";
            return plainNumber(f.pi);
        }
        placeholder = true;
        sub = "↑ auto";
        return fixed(f.piHeredada, 2);
    case Campo::PFin: tone = f.presionOk ? Tone::Green : Tone::Red; return fixed(f.pf, 3);
    case Campo::Estado: tone = estadoTone(f.estado); return tramos::estadoTexto(f.estado);
    case Campo::Elim: tone = Tone::Action; return "✕";
    case Campo::FitTipo: {
        const tramos::Slot& s = t.fit[static_cast<std::size_t>(c.slot)];
        placeholder = s.label == FITTING_NINGUNO;
        return s.label;
    }
    case Campo::FitK: {
        const double K = t.fit[static_cast<std::size_t>(c.slot)].K;
        if (K > 0)
            tone = Tone::Highlight;
        return fixed(K, 2);
    }
    case Campo::FitCant:
        if (t.fit[static_cast<std::size_t>(c.slot)].K > 0)
            tone = Tone::Highlight;
        return plainNumber(t.fit[static_cast<std::size_t>(c.slot)].cant);
    case Campo::HfD: return fixed(f.hD, 4);
    case Campo::HfFit: return fixed(f.hk[static_cast<std::size_t>(c.slot)], 4);
    case Campo::HfTot: tone = Tone::Strong; return fixed(f.h, 4);
    }
    return "";
}

QVariant TramosModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Col& c = col(index.column());
    const tramos::Tramo& t = m_tramos[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case RoleSub:
    case RoleTone:
    case RolePlaceholder: {
        Tone tone = Tone::Input;
        bool placeholder = false;
        std::string sub;
        const std::string text = display(index.row(), c, tone, placeholder, sub);
        if (role == Qt::DisplayRole)
            return qs(text);
        if (role == RoleSub)
            return qs(sub);
        if (role == RoleTone)
            return static_cast<int>(tone);
        return placeholder;
    }
    case Qt::EditRole:
        switch (c.campo) {
        case Campo::De: return qs(t.de);
        case Campo::A: return qs(t.a);
        case Campo::LReal: return qs(plainNumber(t.lreal));
        case Campo::QI: return qs(plainNumber(t.qi));
        case Campo::Alt: return qs(plainNumber(t.alt));
        case Campo::QMP: return t.qmpManual && *t.qmpManual > 0 ? qs(plainNumber(*t.qmpManual)) : QString();
        case Campo::PIni: return t.pIniManual ? qs(plainNumber(*t.pIniManual)) : QString();
        case Campo::Mat: return qs(t.mat);
        case Campo::FitTipo: return qs(t.fit[static_cast<std::size_t>(c.slot)].label);
        case Campo::FitCant: return qs(plainNumber(t.fit[static_cast<std::size_t>(c.slot)].cant));
        default: return {};
        }
    case RoleChoice: return c.kind == Kind::Pipe || c.kind == Kind::Fitting;
    case Qt::TextAlignmentRole:
        if (c.kind == Kind::Text || c.kind == Kind::Pipe || c.kind == Kind::Fitting)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (c.campo == Campo::Estado || c.kind == Kind::Delete)
            return int(Qt::AlignCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (c.campo == Campo::Mat || c.campo == Campo::FitTipo) {
            Tone tone;
            bool placeholder;
            std::string sub;
            std::string text = display(index.row(), c, tone, placeholder, sub);
            if (c.campo == Campo::Mat && !m_enCatalogo[static_cast<std::size_t>(index.row())] && !t.mat.empty())
                text += " — ya no está en el catálogo; conserva Ø " + plainNumber(tramos::diametroMm(t)) + " mm y C "
                    + plainNumber(coefTramo(m_calc.MATERIALES, t.mat, t.familia, t.C));
            return qs(text);
        }
        return *c.tip ? QVariant(QString::fromUtf8(c.tip)) : QVariant();
    default: return {};
    }
}

bool TramosModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !editable(index))
        return false;
    const std::string text = value.toString().toStdString();
    if (value.toString() == data(index, Qt::EditRole).toString())
        return true;  // unchanged: nothing to recompute or save
    const Col& c = col(index.column());
    const std::size_t i = static_cast<std::size_t>(index.row());
    bool ok = false;
    m_calc.guard(std::string(m_engine.key) + ": tramo", [&] {
        auto edit = [&](const char* campo) { ok = tramos::editar(m_calc, m_engine, i, campo, text); };
        const std::size_t slot = static_cast<std::size_t>(c.slot);
        switch (c.campo) {
        case Campo::De: edit("de"); break;
        case Campo::A: edit("a"); break;
        case Campo::LReal: edit("lreal"); break;
        case Campo::QI: edit("qi"); break;
        case Campo::QMP: edit("qmpManual"); break;
        case Campo::PIni: edit("pIniManual"); break;
        case Campo::Alt: edit("alt"); break;
        case Campo::Mat: ok = tramos::editarMaterial(m_calc, m_engine, i, text); break;
        case Campo::FitTipo: ok = tramos::editarFitting(m_calc, m_engine, i, slot, text); break;
        case Campo::FitCant: ok = tramos::editarCantidadFitting(m_calc, m_engine, i, slot, text); break;
        default: break;
        }
    });
    // Whatever the handler did (or refused), the table shows the records as they are now.
    refresh();
    return ok;
}

void TramosModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const std::size_t i = static_cast<std::size_t>(row);
    m_calc.guard("tramos: quitar", [&] { tramos::quitar(m_calc, m_engine, i); });
    refresh();
}

bool TramosModel::clearCell(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    const Campo campo = col(index.column()).campo;
    if (campo != Campo::QMP && campo != Campo::PIni && campo != Campo::De && campo != Campo::A)
        return false;
    setData(index, QString(), Qt::EditRole);
    return true;
}

// ── delegate ──

TramosDelegate::TramosDelegate(Calculadora& calc, QObject* parent)
    : QStyledItemDelegate(parent), m_calc(calc), m_theme(Theme::light())
{
}

void TramosDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    const Tone tone = static_cast<Tone>(index.data(RoleTone).toInt());
    const Colores col = coloresDe(tone, m_theme);
    const QRect r = option.rect;
    p->fillRect(r, col.bg);

    const bool placeholder = index.data(RolePlaceholder).toBool();
    const bool choice = index.data(RoleChoice).toBool();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString sub = index.data(RoleSub).toString();
    const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    QRect tr = r.adjusted(8, 3, -8, -3);
    if (choice) {
        // The chevron tells a choice apart from a typed cell.
        QFont cf = option.font;
        cf.setPixelSize(11);
        p->setFont(cf);
        p->setPen(m_theme.text3);
        p->drawText(QRect(tr.right() - 12, tr.top(), 12, tr.height()), Qt::AlignCenter, QStringLiteral("▾"));
        tr.setRight(tr.right() - 16);
    }

    QFont f = option.font;
    const bool numeric = (align & Qt::AlignRight) != 0;
    // Symbols of the cells (▶ ✎ ↑ ✓ ✗ ⚠) as text glyphs in the cell's colour, never as emoji.
    f.setFamilies(
        {numeric ? QStringLiteral("JetBrains Mono") : QStringLiteral("Barlow"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(numeric ? 13 : 14);
    if (tone == Tone::Strong || tone == Tone::Green || tone == Tone::Amber || tone == Tone::Red)
        f.setBold(true);
    f.setItalic(placeholder);
    p->setFont(f);
    p->setPen(placeholder ? m_theme.text3 : col.fg);
    QRect main = tr;
    if (!sub.isEmpty())
        main.setBottom(tr.top() + tr.height() * 3 / 5);
    const QFontMetrics fm(f);
    p->drawText(main, int(align & ~Qt::AlignVertical_Mask) | int(sub.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom),
        fm.elidedText(text, Qt::ElideRight, main.width()));
    if (!sub.isEmpty()) {
        QFont sf = option.font;
        sf.setFamilies({QStringLiteral("Barlow"), QStringLiteral("DejaVu Sans")});
        sf.setPixelSize(11);
        p->setFont(sf);
        p->setPen(tone == Tone::Manual ? col.fg : m_theme.text3);
        const QRect lower(tr.left(), main.bottom() + 2, tr.width(), tr.bottom() - main.bottom() - 2);
        p->drawText(lower, int(align & ~Qt::AlignVertical_Mask) | int(Qt::AlignTop),
            QFontMetrics(sf).elidedText(sub, Qt::ElideRight, lower.width()));
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(m_theme.accent, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(1, 1, -1, -1));
    }
    p->restore();
}

QWidget* TramosDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TramosModel*>(index.model());
    if (!model)
        return nullptr;
    const Col& c = model->col(index.column());
    if (c.kind == Kind::Pipe || c.kind == Kind::Fitting) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(c.kind == Kind::Pipe ? "cxCellPipe" : "cxCellFitting");
        if (c.kind == Kind::Pipe) {
            std::vector<Option> options = opcionesMaterial(m_calc.MATERIALES);
            const std::string mat = index.data(Qt::EditRole).toString().toStdString();
            // A pipe deleted from the catalog stays the stretch's until another one is chosen.
            if (!mat.empty() && !materialPorLabel(m_calc.MATERIALES, mat))
                options.insert(options.begin(), Option{mat, mat + " (fuera del catálogo)", ""});
            fillGroupedCombo(combo, options);
        } else {
            fillGroupedCombo(combo, opcionesFitting());
        }
        combo->setMaxVisibleItems(20);
        auto* self = const_cast<TramosDelegate*>(this);
        connect(combo, &QComboBox::activated, self, [self, combo](int) {
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }
    auto* e = new QLineEdit(parent);
    e->setObjectName("cxCellEditor");
    if (c.kind != Kind::Text)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (c.campo == Campo::QMP || c.campo == Campo::PIni)
        e->setPlaceholderText(index.data(Qt::DisplayRole).toString());  // the automatic value
    if (c.kind == Kind::Text)
        e->setMaxLength(40);
    return e;
}

void TramosDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = comboIndexOfValue(combo, value);
        if (i >= 0)
            combo->setCurrentIndex(i);
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(value);
        e->selectAll();
    }
}

void TramosDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(Qt::UserRole), Qt::EditRole);
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        model->setData(index, e->text(), Qt::EditRole);
}

void TramosDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(2, 4, -2, -4));
}

// ── header ──

TramosHeader::TramosHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_theme(Theme::light())
{
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setHighlightSections(false);
    setSectionsClickable(false);
    setFixedHeight(HEADER_H);
    setDefaultAlignment(Qt::AlignCenter);
}

void TramosHeader::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    if (!rect.isValid() || !model())
        return;
    p->save();
    p->setClipRect(rect);
    p->fillRect(rect, m_theme.muted);
    const QString top = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString bottom = model()->headerData(logical, Qt::Horizontal, RoleSub).toString();
    const bool group = model()->headerData(logical, Qt::Horizontal, RoleGroup).toBool();
    QFont tf = font();
    tf.setPixelSize(12);
    tf.setBold(true);
    QFont bf = font();
    bf.setPixelSize(11);
    const int mid = rect.top() + rect.height() / 2;
    auto same = [&](int other) {
        return other >= 0 && other < count() && !isSectionHidden(other)
            && model()->headerData(other, Qt::Horizontal, RoleGroup).toBool()
            && model()->headerData(other, Qt::Horizontal, Qt::DisplayRole).toString() == top;
    };
    bool lastOfGroup = true;
    if (group) {
        int first = logical, last = logical;
        while (same(first - 1))
            --first;
        while (same(last + 1))
            ++last;
        lastOfGroup = last == logical;
        // Every section of the group draws the same spanning text; the clip keeps its own part.
        const int x0 = sectionViewportPosition(first);
        const int x1 = sectionViewportPosition(last) + sectionSize(last);
        p->setFont(tf);
        p->setPen(m_theme.text);
        p->drawText(QRect(x0, rect.top() + 2, x1 - x0, mid - rect.top() - 2), Qt::AlignCenter, top);
        p->setPen(m_theme.border);
        p->drawLine(rect.left(), mid, rect.right(), mid);
        p->setFont(bf);
        p->setPen(m_theme.text2);
        p->drawText(QRect(rect.left() + 2, mid, rect.width() - 4, rect.bottom() - mid), Qt::AlignCenter, bottom);
    } else if (bottom.isEmpty()) {
        p->setFont(tf);
        p->setPen(m_theme.text);
        p->drawText(rect.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, top);
    } else {
        p->setFont(tf);
        p->setPen(m_theme.text);
        p->drawText(QRect(rect.left() + 4, rect.top() + 2, rect.width() - 8, mid - rect.top()),
            Qt::AlignHCenter | Qt::AlignBottom, top);
        p->setFont(bf);
        p->setPen(m_theme.text2);
        p->drawText(QRect(rect.left() + 2, mid + 2, rect.width() - 4, rect.bottom() - mid - 2),
            Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(bf).elidedText(bottom, Qt::ElideRight, rect.width() - 4));
    }
    p->setPen(m_theme.border);
    p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (lastOfGroup)
        p->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    else
        p->drawLine(rect.right(), mid, rect.right(), rect.bottom());
    p->restore();
}

// ── one side of the table ──

TramosGrid::TramosGrid(TramosTable* owner, int firstCol, int lastCol, QWidget* parent)
    : QTableView(parent), m_owner(owner), m_first(firstCol), m_last(lastCol)
{
    setHorizontalHeader(new TramosHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(ROW_H);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setTabKeyNavigation(true);
}

QModelIndex TramosGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Tab out of an editor goes to the next cell that can be edited, on either side.
    if (action == MoveNext || action == MovePrevious) {
        const QModelIndex target = m_owner->nextEditable(currentIndex(), action == MoveNext);
        if (!target.isValid())
            return {};
        if (target.column() >= m_first && target.column() <= m_last)
            return target;
        const bool edit = m_editNext;
        const int row = target.row(), column = target.column();
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, row, column, edit] { owner->goTo(row, column, edit); }, Qt::QueuedConnection);
        return {};
    }
    return QTableView::moveCursor(action, modifiers);
}

bool TramosGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // A choice opens its list at once.
    if (auto* combo = qobject_cast<QComboBox*>(indexWidget(index)))
        combo->showPopup();
    return true;
}

void TramosGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    m_editNext = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const QModelIndex at = currentIndex();
    QTableView::closeEditor(editor, hint);
    m_editNext = false;
    // Enter commits and goes down, as in a spreadsheet.
    if (hint == QAbstractItemDelegate::SubmitModelCache && at.isValid() && at.row() + 1 < model()->rowCount())
        setCurrentIndex(model()->index(at.row() + 1, at.column()));
}

void TramosGrid::keyPressEvent(QKeyEvent* event)
{
    auto* m = static_cast<TramosModel*>(model());
    const QModelIndex cur = currentIndex();
    if (state() == QAbstractItemView::EditingState || !cur.isValid() || !m) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && plain) {
        const QModelIndex target =
            m_owner->nextEditable(cur, key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        if (!target.isValid()) {
            event->ignore();  // past the last cell: the focus moves on
            return;
        }
        m_owner->goTo(target.row(), target.column(), false);
        event->accept();
        return;
    }
    if (key == Qt::Key_Left && cur.column() == m_first && m_first > 0) {
        m_owner->goTo(cur.row(), m_first - 1, false);
        event->accept();
        return;
    }
    if (key == Qt::Key_Right && cur.column() == m_last && m_last + 1 < m->columnCount()) {
        m_owner->goTo(cur.row(), m_last + 1, false);
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (m->col(cur.column()).kind == Kind::Delete) {
            if (key != Qt::Key_Space) {
                m->removeRow(cur.row());
                m_owner->goTo(std::min(cur.row(), m->rowCount() - 1), cur.column(), false);
            }
        } else if (m->editable(cur)) {
            edit(cur);
        } else if (cur.row() + 1 < m->rowCount()) {
            setCurrentIndex(m->index(cur.row() + 1, cur.column()));
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (m->col(cur.column()).kind == Kind::Delete && key == Qt::Key_Delete) {
            m->removeRow(cur.row());
            m_owner->goTo(std::min(cur.row(), m->rowCount() - 1), cur.column(), false);
        } else {
            m->clearCell(cur);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TramosGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    auto* m = static_cast<TramosModel*>(model());
    if (!at.isValid() || !m)
        return;
    const Kind kind = m->col(at.column()).kind;
    if (kind == Kind::Delete) {
        // The table is rebuilt by the removal: let the click finish first.
        const int row = at.row();
        QMetaObject::invokeMethod(
            m, [m, row] { m->removeRow(row); }, Qt::QueuedConnection);
    } else if ((kind == Kind::Pipe || kind == Kind::Fitting) && state() != QAbstractItemView::EditingState) {
        edit(at);  // a choice opens with one click
    }
}

// ── the table ──

TramosTable::TramosTable(Calculadora& calc, Metodo metodo, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName(metodo == Metodo::Perdidas ? "tramos-perdidas" : "tramos-cinetico");
    m_model = new TramosModel(calc, metodo, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    // Legend of the cell colours.
    auto* legend = new QHBoxLayout();
    legend->setSpacing(14);
    const std::pair<const char*, Tone> items[] = {
        {"Datos de entrada", Tone::Input}, {"Auto / calculado", Tone::Auto}, {"Valor manual", Tone::Manual}};
    for (const auto& [label, tone] : items) {
        auto* sw = new QLabel(this);
        sw->setObjectName("cxSwatch");
        sw->setFixedSize(14, 14);
        sw->setProperty("tone", static_cast<int>(tone));
        legend->addWidget(sw);
        legend->addWidget(plainLabel(label, "cxHint", this));
    }
    legend->addStretch(1);
    auto* keys = plainLabel("Tab / Enter para avanzar · Supr vacía un valor manual", "cxHint", this);
    keys->setStyleSheet("font-size: 12px;");
    legend->addWidget(keys);
    v->addLayout(legend);

    m_body = new QFrame(this);
    m_body->setObjectName("cxTramosBody");
    auto* h = new QHBoxLayout(m_body);
    h->setContentsMargins(1, 1, 1, 1);
    h->setSpacing(0);
    const int n = m_model->columnCount();
    m_left = new TramosGrid(this, 0, FROZEN - 1, m_body);
    m_left->setObjectName("cxTramosFrozen");
    m_right = new TramosGrid(this, FROZEN, n - 1, m_body);
    m_right->setObjectName("cxTramosGrid");
    // One delegate per side: a delegate's editors report to every view it serves.
    m_delegates = {new TramosDelegate(calc, this), new TramosDelegate(calc, this)};
    for (TramosGrid* g : {m_left, m_right}) {
        g->setModel(m_model);
        g->setItemDelegate(m_delegates[g == m_left ? 0 : 1]);
        for (int c = 0; c < n; ++c) {
            g->setColumnHidden(c, c < g->firstCol() || c > g->lastCol());
            g->setColumnWidth(c, m_model->col(c).width);
        }
    }
    QItemSelectionModel* unused = m_right->selectionModel();
    m_right->setSelectionModel(m_left->selectionModel());
    delete unused;
    int frozenWidth = 2;
    for (int c = 0; c < FROZEN; ++c)
        frozenWidth += m_model->col(c).width;
    m_left->setFixedWidth(frozenWidth);
    m_left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_right->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(
        m_right->verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    connect(
        m_left->verticalScrollBar(), &QScrollBar::valueChanged, m_right->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_right->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        m_left->setBottomMargin(max > 0 ? m_right->horizontalScrollBar()->sizeHint().height() : 0);
        fitHeight();
    });
    h->addWidget(m_left);
    h->addWidget(m_right, 1);
    v->addWidget(m_body);

    m_empty = plainLabel(
        "Sin tramos todavía: use \"+ Agregar tramo\" para comenzar la cadena desde el nodo inicial.", "cxHint", this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 6, 0, 6);
    v->addWidget(m_empty);

    auto rowsChanged = [this] {
        const int rows = m_model->rowCount();
        m_empty->setVisible(rows == 0);
        fitHeight();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, rowsChanged] {
        rowsChanged();
        m_right->scrollToBottom();
    });
    rowsChanged();
    m_dark = themeOf(this).dark;
    applyTheme();
}

TramosTable::~TramosTable() = default;

void TramosTable::fitHeight()
{
    const int all = m_model->rowCount();
    const int rows = std::min(all, MAX_VISIBLE_ROWS);
    // Only a chain longer than the visible rows scrolls inside the table.
    m_right->setVerticalScrollBarPolicy(all > MAX_VISIBLE_ROWS ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const QScrollBar* hb = m_right->horizontalScrollBar();
    const int bar = hb->maximum() > 0 ? hb->sizeHint().height() : 0;
    // Border and margin of the body: 2 px on each side.
    m_body->setFixedHeight(HEADER_H + rows * ROW_H + bar + 4);
}

void TramosTable::applyTheme()
{
    const Theme t = themeOf(this);
    for (TramosDelegate* d : m_delegates)
        d->setTheme(t);
    for (TramosGrid* g : {m_left, m_right})
        static_cast<TramosHeader*>(g->horizontalHeader())->setTheme(t);
    const QString manual = coloresDe(Tone::Manual, t).bg.name();
    setStyleSheet(QStringLiteral("QFrame#cxTramosBody { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QTableView { background: %1; border: none; gridline-color: %2; outline: 0; }"
                                 "QTableView#cxTramosFrozen { border-right: 2px solid %3; }"
                                 "QLabel#cxSwatch { border: 1px solid %3; border-radius: 3px; background: %1; }"
                                 "QLabel#cxSwatch[tone=\"1\"] { background: %4; }"
                                 "QLabel#cxSwatch[tone=\"2\"] { background: %5; }")
                      .arg(t.surface.name(), t.border.name(), t.borderStrong.name(), t.muted.name(), manual));
    m_left->viewport()->update();
    m_right->viewport()->update();
}

void TramosTable::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange && themeOf(this).dark != m_dark) {
        m_dark = !m_dark;
        applyTheme();
    }
}

QModelIndex TramosTable::nextEditable(const QModelIndex& from, bool forward) const
{
    if (!from.isValid())
        return {};
    const int cols = m_model->columnCount();
    const int rows = m_model->rowCount();
    int r = from.row(), c = from.column();
    for (int steps = 0; steps < rows * cols; ++steps) {
        c += forward ? 1 : -1;
        if (c >= cols) {
            c = 0;
            ++r;
        } else if (c < 0) {
            c = cols - 1;
            --r;
        }
        if (r < 0 || r >= rows)
            return {};
        const QModelIndex i = m_model->index(r, c);
        if (m_model->editable(i))
            return i;
    }
    return {};
}

void TramosTable::goTo(int row, int column, bool edit)
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    TramosGrid* g = column < FROZEN ? m_left : m_right;
    const QModelIndex i = m_model->index(row, column);
    g->setFocus(Qt::TabFocusReason);
    g->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    g->scrollTo(i);
    if (edit && m_model->editable(i))
        g->edit(i);
}

// ── banner ──

FormulaBanner::FormulaBanner(Calculadora& calc, Metodo metodo, QWidget* parent)
    : QFrame(parent), m_calc(calc), m_metodo(metodo)
{
    setObjectName("cxBanner");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    // Our own fixed text and numbers: the only rich text of these panels.
    m_text = new QLabel(this);
    m_text->setObjectName(metodo == Metodo::Perdidas ? "perdidas-formula" : "cinetico-formula");
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    l->addWidget(m_text);
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == topics::PAIS)
            refresh();
    });
    refresh();
}

FormulaBanner::~FormulaBanner()
{
    m_calc.unsubscribe(m_token);
}

void FormulaBanner::refresh()
{
    if (m_metodo == Metodo::Perdidas) {
        // The velocity band the stretches and the velocity box are checked against.
        const double vmax = cxPerfil(m_calc).vmaxRed.value_or(3.0);
        m_text->setText(
            QStringLiteral("Método longitud equivalente &nbsp;·&nbsp; <b>L equiv = L real × 1.5</b> "
                           "(calculado automáticamente)<br>"
                           "Hazen-Williams: <b>J = 10.67×Q<sup>1.852</sup>/(C<sup>1.852</sup>×d<sup>4.87</sup>)</b><br>"
                           "Validación: vel 0.3–%1 m/s · P ≥ P mín.")
                .arg(QString::fromStdString(fixed(vmax, 1))));
        return;
    }
    m_text->setText(QStringLiteral(
        "Pérdida continua (Darcy-Weisbach): <b>hf = f·(L/D)·V²/(2g)</b> con f≈0.02 (turbulento, tuberías lisas) · "
        "Pérdida singular (accesorios): <b>hf = K·n·V²/(2g)</b> · Hasta <b>3 tipos de accesorios</b> por tramo.<br>"
        "QMP automático NCh 2485: <b>QMP = 1.7391·QI<sup>0.6891</sup></b>"));
}

void registerTramosWidgets()
{
    registerWidgetKind(
        perdidas::TABLA_TRAMOS, [](Calculadora& c, QWidget* p) { return new TramosTable(c, Metodo::Perdidas, p); });
    registerWidgetKind(
        cinetico::TABLA_TRAMOS, [](Calculadora& c, QWidget* p) { return new TramosTable(c, Metodo::Cinetico, p); });
    registerWidgetKind(
        perdidas::FORMULA, [](Calculadora& c, QWidget* p) { return new FormulaBanner(c, Metodo::Perdidas, p); });
    registerWidgetKind(
        cinetico::FORMULA, [](Calculadora& c, QWidget* p) { return new FormulaBanner(c, Metodo::Cinetico, p); });
    registerWidgetKind(REF_DIAMETROS, [](Calculadora& c, QWidget* p) { return new RefDiametrosGrid(c, p); });
    registerWidgetKind(cinetico::TABLA_K, [](Calculadora&, QWidget* p) { return new FittingsKTable(p); });
}

}  // namespace cx::ui
