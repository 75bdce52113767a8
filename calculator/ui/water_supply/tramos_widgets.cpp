/*
 * Shows the stretch-by-stretch pressure table for the two head-loss methods, the equivalent-length
 * one and the kinetic one with fittings, together with each method's formula banner. TramosModel
 * reads the stretch records from the calculator through the method's engine and recomputes the
 * chain on every refresh. It hands each cell to the views as text plus custom roles for tone,
 * sub-line, placeholder, choice marker and short text, and sends edits back through the tramos
 * edit functions before refreshing again. TramosTable splits the columns among three TramosGrid
 * views that share the model, one selection model and vertical scrolling, and it routes navigation
 * between them through nextEditable and goTo. Fittings are edited in a FittingsPopup rather than
 * in the cell.
 */
#include "tramos_widgets.h"

#include "calculator/core/links.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator/ui/blocks/widget_kinds.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "calculator/core/materiales.h"
#include "calculator/core/pais.h"
#include "calculator/ui/materiales_widgets.h"
#include "common/format.h"
#include "common/ui/flow_layout.h"
#include "common/ui/symbols.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

// Fixed row height, set on each grid's vertical header and also used by fitHeight to size the
// body, so the two always agree.
constexpr int ROW_H = 46;
constexpr int HEADER_H = 50;
// A chain with up to this many stretches shows whole; with more, the body stops growing and the
// rows scroll (20 stretches show 12 at a time).
constexpr int MAX_VISIBLE_ROWS = 12;
constexpr int PAD = 6;            // inner margin of a cell's text
constexpr int BODY_EDGES = 4;     // the body's 1 px border and 1 px margin, on each side
constexpr int MIN_TEXT_W = 96;    // a pipe or the fittings still read at this width
constexpr int SHORT_BELOW = 140;  // text width under which a cell prefers its short text
// The first FROZEN columns form the left part and the last PINNED columns the results part; every
// column between them goes to the middle part, the only one that scrolls sideways.
constexpr int FROZEN = TramosModel::FROZEN;
constexpr int PINNED = TramosModel::PINNED;

using Campo = TramosModel::Campo;
using Kind = TramosModel::Kind;
using Col = TramosModel::Col;

// Tooltips shared by both column sets; a column whose tip is empty gets no tooltip from either
// headerData or data.
const char* TIP_QMP = "Caudal máximo probable del tramo. Vacío = automático NCh 2485 desde QI (o el global).";
const char* TIP_PINI =
    "Presión al inicio del tramo. Vacío = heredada del tramo anterior; un valor la fija en este nodo.";
const char* TIP_ALT = "Diferencia de altura (positivo = subida, negativo = bajada)";
const char* TIP_MAT = "Tubería del tramo; debajo, su diámetro interior.";
const char* TIP_PACUM = "Pérdidas acumuladas desde el nodo inicial.";

// Widths in px: the compact set of each method fits beside the node columns and the results in
// the calculator's share of a 1280-wide window; the details scroll.
std::vector<Col> columnasPerdidas()
{
    // Each entry gives, in order: field, header top line, header bottom line, tooltip, kind,
    // width, whether it is a detail column hidden until "Ver detalle", and a cap that fitWidths
    // may widen the column to.
    return {
        {Campo::De, "De", "", "Nodo de inicio del tramo", Kind::Text, 80},
        {Campo::A, "A", "", "Nodo final del tramo", Kind::Text, 80},
        {Campo::LReal, "L real", "(m)", "", Kind::Number, 58},
        {Campo::LEquiv, "L equiv.", "= L real × 1.5", "", Kind::Computed, 84, true},
        {Campo::Mat, "Material", "Ø int. (mm)", TIP_MAT, Kind::Pipe, 112, false, 220},
        {Campo::QI, "QI", "(L/min)", "", Kind::Number, 58},
        {Campo::QMP, "QMP", "(L/min)", TIP_QMP, Kind::Number, 70},
        {Campo::Alt, "Alt. Δ", "(m)", TIP_ALT, Kind::Number, 54},
        {Campo::J, "J", "(mca/m)", "", Kind::Computed, 80, true},
        {Campo::H, "hf", "(mca)", "Pérdida del tramo: J × L equiv.", Kind::Computed, 66},
        {Campo::PAcum, "P. acum.", "(mca)", TIP_PACUM, Kind::Computed, 72, true},
        {Campo::PIni, "P. inicial", "(mca)", TIP_PINI, Kind::Number, 66},
        {Campo::Vel, "Vel.", "(m/s)", "", Kind::Computed, 56},
        {Campo::PFin, "P. final", "(mca)", "", Kind::Computed, 62},
        {Campo::Estado, "Estado", "", "", Kind::Computed, 72},
        {Campo::Elim, "", "", "Quitar el tramo", Kind::Delete, 28},
    };
}

// The kinetic set swaps L equiv. and J for the fittings column and the split of the loss into its
// continuous and singular parts; those parts and P. acum. are its detail columns.
std::vector<Col> columnasCinetico()
{
    return {
        {Campo::De, "De", "", "Nodo de inicio del tramo", Kind::Text, 80},
        {Campo::A, "A", "", "Nodo final del tramo", Kind::Text, 80},
        {Campo::Mat, "Material", "Ø int. (mm)", TIP_MAT, Kind::Pipe, 108, false, 220},
        {Campo::QI, "QI", "(L/min)", "", Kind::Number, 54},
        {Campo::QMP, "QMP", "(L/min)", TIP_QMP, Kind::Number, 70},
        {Campo::LReal, "L real", "(m)", "", Kind::Number, 54},
        {Campo::Alt, "Alt. Δ", "(m)", TIP_ALT, Kind::Number, 50},
        {Campo::Fittings, "Accesorios", "ΣK·n", "Hasta 3 tipos de accesorio por tramo; un clic los edita.",
            Kind::Fittings, 80, false, 260},
        {Campo::HfD, "hf Darcy", "(mca)", "Pérdida continua: f·(L/D)·V²/(2g)", Kind::Computed, 72, true},
        {Campo::HfAcc, "hf acces.", "(mca)", "Pérdida singular: Σ K·n·V²/(2g)", Kind::Computed, 72, true},
        {Campo::H, "hf", "(mca)", "Pérdida del tramo: continua + singular.", Kind::Computed, 64},
        {Campo::PAcum, "P. acum.", "(mca)", TIP_PACUM, Kind::Computed, 72, true},
        {Campo::PIni, "P. inicial", "(mca)", TIP_PINI, Kind::Number, 66},
        {Campo::Vel, "Vel.", "(m/s)", "", Kind::Computed, 56},
        {Campo::PFin, "P. final", "(mca)", "", Kind::Computed, 62},
        {Campo::Estado, "Estado", "", "", Kind::Computed, 72},
        {Campo::Elim, "", "", "Quitar el tramo", Kind::Delete, 28},
    };
}

// Only these kinds take input; Computed and Delete cells are never editable, which drives flags,
// Tab navigation and the Enter key.
bool isInput(Kind k)
{
    return k == Kind::Text || k == Kind::Number || k == Kind::Pipe || k == Kind::Fittings;
}

// The fittings of a stretch in use, and the sum of their coefficients times their counts.
int unidades(const tramos::Tramo& t)
{
    // Counts of the used slots are summed and then rounded, so counts 1.5 and 2 give 3.5 and a
    // short text of 4.
    double n = 0;
    for (const tramos::Slot& s : t.fit)
        if (s.label != FITTING_NINGUNO)
            n += s.cant;
    return static_cast<int>(std::lround(n));
}

double sumaK(const tramos::Tramo& t)
{
    // Unlike unidades, every slot's K times its count is added, without testing the label.
    double k = 0;
    for (const tramos::Slot& s : t.fit)
        k += s.K * s.cant;
    return k;
}

Tone estadoTone(tramos::Estado e)
{
    // The velocity state, and any state the switch does not list, falls through to amber.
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
    // Tone to cell background and text colour in the given theme; the final return covers any
    // value outside the switch.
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
    // The topic is copied out so the callback captures a string of its own rather than reaching
    // into the engine.
    const std::string topic = m_engine.topic;
    // Refreshes on the method's own topic and on changes to materials or country; the token is
    // kept so the destructor can unsubscribe.
    m_token = calc.subscribe([this, topic](const std::string& t) {
        if (t == topic || t == topics::MATERIALES || t == topics::PAIS)
            refresh();
    });
    // Fills the rows once at construction, before any notification arrives.
    refresh();
}

TramosModel::~TramosModel()
{
    m_calc.unsubscribe(m_token);
}

const Json& TramosModel::list() const
{
    // The raw stretch records, read through the method's engine; refresh parses them each time.
    return m_engine.leer(m_calc);
}

void TramosModel::refresh()
{
    // Parses the records, recomputes the whole chain and notes for each stretch whether its pipe
    // label is still found in the materials catalog.
    std::vector<tramos::Tramo> t = tramos::leerTramos(list());
    m_cadena = tramos::calcular(m_calc, m_engine);
    std::vector<bool> enCatalogo;
    enCatalogo.reserve(t.size());
    for (const tramos::Tramo& x : t)
        enCatalogo.push_back(materialPorLabel(m_calc.MATERIALES, x.mat) != nullptr);
    // A change in the number of stretches resets the model, so the views rebuild their rows and
    // TramosTable's reset handler resizes the body and scrolls to the last row; with the same
    // count only the data is signalled as changed.
    if (t.size() != m_tramos.size()) {
        beginResetModel();
        m_tramos = std::move(t);
        m_enCatalogo = std::move(enCatalogo);
        endResetModel();
        return;
    }
    m_tramos = std::move(t);
    m_enCatalogo = std::move(enCatalogo);
    // With no rows, index(-1, …) would be invalid, so nothing is emitted.
    if (!m_tramos.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TramosModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_tramos.size());
}

int TramosModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cols.size());
}

bool TramosModel::editable(const QModelIndex& index) const
{
    // A cell is editable purely by its column's kind, the same on every row.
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
    // Only horizontal headers are answered; the grids hide their vertical headers.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const Col& c = col(section);
    switch (role) {
    case Qt::DisplayRole: return QString::fromUtf8(c.top);
    case RoleSub: return QString::fromUtf8(c.bottom);
    // An empty tip gives an empty QVariant, so the view shows no tooltip.
    case Qt::ToolTipRole: return *c.tip ? QVariant(QString::fromUtf8(c.tip)) : QVariant();
    default: return {};
    }
}

// Builds a cell's main text and returns its tone, placeholder flag and sub-line through the
// references; inputs start with the input tone and everything else with the automatic one, and
// single fields override that.
std::string TramosModel::display(int row, const Col& c, Tone& tone, bool& placeholder, std::string& sub) const
{
    const tramos::Tramo& t = m_tramos[static_cast<std::size_t>(row)];
    // The result for a row is indexed by the same row as the stretch, so this relies on the
    // computed chain holding one result per stretch.
    const tramos::ResTramo& f = m_cadena.tramos[static_cast<std::size_t>(row)];
    const tramos::Limites& lim = m_cadena.lim;
    tone = isInput(c.kind) ? Tone::Input : Tone::Auto;
    placeholder = false;
    switch (c.campo) {
    case Campo::De:
    case Campo::A: {
        const std::string& v = c.campo == Campo::De ? t.de : t.a;
        placeholder = v.empty();
        // Empty node names are shown in italics as N1 and N2; the popup's title uses the same
        // defaults.
        return v.empty() ? (c.campo == Campo::De ? "N1" : "N2") : v;
    }
    case Campo::LReal: return plainNumber(t.lreal);
    // The sub-line shows how the value arises: for L real 10, it reads "= 10×1.5" above the
    // computed 15.00.
    case Campo::LEquiv: sub = "= " + plainNumber(t.lreal) + "×1.5"; return fixed(f.leq, 2);
    case Campo::Mat:
        sub = "Ø " + plainNumber(f.d);
        // The sub-line always shows the diameter used; a stored pipe that is no longer in the
        // catalog gets the note appended.
        if (!m_enCatalogo[static_cast<std::size_t>(row)] && !t.mat.empty())
            sub += " · fuera del catálogo";
        return t.mat.empty() ? std::string(NOT_COMPUTED) : t.mat;
    // A QI of zero or below counts as not entered and shows the not-computed mark as a
    // placeholder.
    case Campo::QI: placeholder = !(t.qi > 0); return placeholder ? std::string(NOT_COMPUTED) : plainNumber(t.qi);
    case Campo::QMP:
        // A manual QMP shows the stored value in the manual tone; otherwise the computed flow is
        // shown in italics, with the sub-line naming how it was obtained.
        sub = tramos::modoEtiqueta(f.flujo.modo);
        if (f.flujo.modo == tramos::Modo::Manual) {
            tone = Tone::Manual;
            return plainNumber(*t.qmpManual);
        }
        placeholder = true;
        return fixed(f.flujo.q, 2);
    case Campo::Alt: return plainNumber(t.alt);
    case Campo::Vel:
        // With limits of 0.3 and 3.0, a velocity of 0.2 turns amber, 3.5 red, and 1.2 green.
        tone = f.V > lim.vmax ? Tone::Red : f.V < lim.vmin ? Tone::Amber : Tone::Green;
        return fixed(f.V, 3);
    case Campo::J: return fixed(f.J, 5);
    case Campo::H: tone = Tone::Strong; return fixed(f.h, 4);
    case Campo::PAcum: return fixed(f.pAcum, 3);
    case Campo::PIni:
        // A fixed starting pressure shows its stored value in the manual tone; otherwise the value
        // inherited from the previous stretch is shown as a placeholder.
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
    // Lists the used slots in order, e.g. slots X with count 2 and Y with count 1 give "2× X · 1×
    // Y" and a sub-line with ΣK·n; with none, "Ninguno" as a placeholder.
    case Campo::Fittings: {
        std::string lista;
        for (const tramos::Slot& s : t.fit)
            if (s.label != FITTING_NINGUNO)
                lista += (lista.empty() ? "" : " · ") + plainNumber(s.cant) + "× " + s.label;
        placeholder = lista.empty();
        if (placeholder)
            return "Ninguno";
        tone = Tone::Highlight;
        sub = "ΣK·n " + fixed(sumaK(t), 2);
        return lista;
    }
    case Campo::HfD: return fixed(f.hD, 4);
    // The singular loss is the sum of the three slots' losses, the same total the popup's footer
    // shows.
    case Campo::HfAcc: return fixed(f.hk[0] + f.hk[1] + f.hk[2], 4);
    }
    return "";
}

QVariant TramosModel::data(const QModelIndex& index, int role) const
{
    // Rejects indices past the current rows or columns, which can be asked for while the views
    // catch up with a change in row count.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Col& c = col(index.column());
    const tramos::Tramo& t = m_tramos[static_cast<std::size_t>(index.row())];
    switch (role) {
    // All four roles come from one display call, so the text, tone, sub-line and placeholder of a
    // cell always agree; each role asked for recomputes it.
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
    // The raw stored values that editors start from; setData also compares new text against these
    // to detect no change.
    case Qt::EditRole:
        switch (c.campo) {
        case Campo::De: return qs(t.de);
        case Campo::A: return qs(t.a);
        case Campo::LReal: return qs(plainNumber(t.lreal));
        case Campo::QI: return qs(plainNumber(t.qi));
        case Campo::Alt: return qs(plainNumber(t.alt));
        // Empty when there is no manual value or it is zero or below, so the editor opens blank
        // with the automatic value as placeholder text.
        case Campo::QMP: return t.qmpManual && *t.qmpManual > 0 ? qs(plainNumber(*t.qmpManual)) : QString();
        case Campo::PIni: return t.pIniManual ? qs(plainNumber(*t.pIniManual)) : QString();
        case Campo::Mat: return qs(t.mat);
        default: return {};
        }
    // Pipe and fittings cells are chosen from lists, which makes the delegate draw a chevron.
    case RoleChoice: return c.kind == Kind::Pipe || c.kind == Kind::Fittings;
    // Only the fittings column has a short form, its rounded count of units, e.g. counts 2 and 1
    // give "3 acces."; with no fittings there is none.
    case RoleShort: {
        if (c.campo != Campo::Fittings)
            return {};
        const int n = unidades(t);
        return n > 0 ? qs(std::to_string(n) + " acces.") : QVariant();
    }
    // Text-like columns align left, state and delete centred, numbers right; the delegate picks
    // the monospace font from the right alignment.
    case Qt::TextAlignmentRole:
        if (c.kind == Kind::Text || c.kind == Kind::Pipe || c.kind == Kind::Fittings)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (c.campo == Campo::Estado || c.kind == Kind::Delete)
            return int(Qt::AlignCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // One line per used slot with its K, count and resulting loss, so the popup's figures can
        // be read without opening it.
        if (c.campo == Campo::Fittings) {
            const tramos::ResTramo& f = m_cadena.tramos[static_cast<std::size_t>(index.row())];
            std::string text;
            for (std::size_t k = 0; k < 3; ++k) {
                const tramos::Slot& s = t.fit[k];
                if (s.label != FITTING_NINGUNO)
                    text += (text.empty() ? "" : "\n") + s.label + " — K " + fixed(s.K, 2) + " × " + plainNumber(s.cant)
                        + " → hf " + fixed(f.hk[k], 4) + " mca";
            }
            return qs(text.empty() ? "Sin accesorios. Un clic (o Enter) los edita." : text);
        }
        // The pipe's tooltip is its displayed text; a pipe no longer in the catalog adds the
        // diameter and C the stretch keeps.
        if (c.campo == Campo::Mat) {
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
    // Only edit-role writes to input columns are accepted; everything else returns false.
    if (role != Qt::EditRole || !editable(index))
        return false;
    const std::string text = value.toString().toStdString();
    if (value.toString() == data(index, Qt::EditRole).toString())
        return true;  // unchanged: nothing to recompute or save
    // From here on the text really differs from the stored value, so the handler runs and the
    // chain is recomputed.
    const Col& c = col(index.column());
    const std::size_t i = static_cast<std::size_t>(index.row());
    bool ok = false;
    // The edit runs inside the calculator's guard, labelled with the method's key; ok stays false
    // unless the handler reports success.
    m_calc.guard(std::string(m_engine.key) + ": tramo", [&] {
        auto edit = [&](const char* campo) { ok = tramos::editar(m_calc, m_engine, i, campo, text); };
        switch (c.campo) {
        case Campo::De: edit("de"); break;
        case Campo::A: edit("a"); break;
        case Campo::LReal: edit("lreal"); break;
        case Campo::QI: edit("qi"); break;
        case Campo::QMP: edit("qmpManual"); break;
        case Campo::PIni: edit("pIniManual"); break;
        case Campo::Alt: edit("alt"); break;
        // The pipe goes through its own handler rather than the generic field editor.
        case Campo::Mat: ok = tramos::editarMaterial(m_calc, m_engine, i, text); break;
        default: break;
        }
    });
    // Whatever the handler did (or refused), the table shows the records as they are now.
    refresh();
    return ok;
}

// Slots are 0 to 2; a row or slot outside that range is refused before anything is written.
bool TramosModel::setFitting(int row, int slot, const std::string& label)
{
    if (row < 0 || row >= rowCount() || slot < 0 || slot > 2)
        return false;
    bool ok = false;
    m_calc.guard(std::string(m_engine.key) + ": accesorio", [&] {
        ok = tramos::editarFitting(
            m_calc, m_engine, static_cast<std::size_t>(row), static_cast<std::size_t>(slot), label);
    });
    refresh();
    return ok;
}

// The count is passed as typed, unparsed, to the handler; the refresh then shows whatever it
// stored.
bool TramosModel::setFittingCount(int row, int slot, const std::string& text)
{
    if (row < 0 || row >= rowCount() || slot < 0 || slot > 2)
        return false;
    bool ok = false;
    m_calc.guard(std::string(m_engine.key) + ": accesorio", [&] {
        ok = tramos::editarCantidadFitting(
            m_calc, m_engine, static_cast<std::size_t>(row), static_cast<std::size_t>(slot), text);
    });
    refresh();
    return ok;
}

// Out-of-range rows are ignored; after the removal, refresh sees a smaller row count and resets
// the model.
void TramosModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const std::size_t i = static_cast<std::size_t>(row);
    m_calc.guard("tramos: quitar", [&] { tramos::quitar(m_calc, m_engine, i); });
    refresh();
}

// Only QMP, starting pressure and node names can be emptied; other columns return false, so
// Backspace or Delete there does nothing. Emptying is an ordinary edit with an empty string, which
// returns those fields to their automatic or default value.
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

// Draws a cell wholly from the model's roles: the tone picks the colours, and the placeholder,
// choice, sub-line and short-text roles shape the text.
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
    // The text area sits 6 px in from each side and 3 px from top and bottom.
    QRect tr = r.adjusted(PAD, 3, -PAD, -3);
    // A choice cell gives up 16 px at its right: 12 for the chevron and 4 of gap.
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
    // Right-aligned cells count as numbers and use a monospace face at 13 px; the rest use 14 px,
    // with DejaVu Sans as the fallback for the symbols.
    const bool numeric = (align & Qt::AlignRight) != 0;
    // Symbols of the cells (▶ ✎ ↑ ✓ ✗ ⚠) as text glyphs in the cell's colour, never as emoji.
    f.setFamilies(
        {numeric ? QStringLiteral("JetBrains Mono") : QStringLiteral("Barlow"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(numeric ? 13 : 14);
    // Tones that carry a verdict or the stretch loss are drawn bold.
    if (tone == Tone::Strong || tone == Tone::Green || tone == Tone::Amber || tone == Tone::Red)
        f.setBold(true);
    // Placeholders are italic and drawn in the third text colour, whatever the tone.
    f.setItalic(placeholder);
    p->setFont(f);
    p->setPen(placeholder ? m_theme.text3 : col.fg);
    QRect main = tr;
    // With a sub-line the main text takes the upper three fifths: for a 40 px text area, the top
    // 24 px, with the sub-line below it after a 2 px gap.
    if (!sub.isEmpty())
        main.setBottom(tr.top() + tr.height() * 3 / 5);
    const QFontMetrics fm(f);
    // A narrow cell shows the short text, when there is one, rather than a few cut words.
    QString shown = text;
    // For example, a fittings list in an 80 px column that does not fit is replaced by "3 acces.";
    // a cell 140 px or wider keeps its long text, cut with an ellipsis.
    if (fm.horizontalAdvance(text) > main.width() && main.width() < SHORT_BELOW)
        if (const QString brief = index.data(RoleShort).toString(); !brief.isEmpty())
            shown = brief;
    // The horizontal alignment is kept; the main text is centred vertically alone, or sits on its
    // lower edge above a sub-line.
    p->drawText(main, int(align & ~Qt::AlignVertical_Mask) | int(sub.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom),
        fm.elidedText(shown, Qt::ElideRight, main.width()));
    if (!sub.isEmpty()) {
        QFont sf = option.font;
        sf.setFamilies({QStringLiteral("Barlow"), QStringLiteral("DejaVu Sans")});
        sf.setPixelSize(11);
        p->setFont(sf);
        // A manual value's sub-line takes the manual text colour; every other sub-line is muted.
        p->setPen(tone == Tone::Manual ? col.fg : m_theme.text3);
        const QRect lower(tr.left(), main.bottom() + 2, tr.width(), tr.bottom() - main.bottom() - 2);
        p->drawText(lower, int(align & ~Qt::AlignVertical_Mask) | int(Qt::AlignTop),
            QFontMetrics(sf).elidedText(sub, Qt::ElideRight, lower.width()));
    }
    // The focused cell gets a 2 px accent frame inset by 1 px, drawn over the fill.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(m_theme.accent, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(1, 1, -1, -1));
    }
    p->restore();
}

QWidget* TramosDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Editors are only made for TramosModel cells; fittings return none because the grid opens
    // their popup instead.
    const auto* model = qobject_cast<const TramosModel*>(index.model());
    if (!model)
        return nullptr;
    const Col& c = model->col(index.column());
    if (c.kind == Kind::Fittings)
        return nullptr;  // edited in their popup
    if (c.kind == Kind::Pipe) {
        auto* combo = new SymbolComboBox(parent);
        combo->setObjectName("cxCellPipe");
        // The catalog's pipes, grouped in the combo; the stretch's current label is looked up to
        // decide whether it still exists.
        std::vector<Option> options = opcionesMaterial(m_calc.MATERIALES);
        const std::string mat = index.data(Qt::EditRole).toString().toStdString();
        // A pipe deleted from the catalog stays the stretch's until another one is chosen.
        if (!mat.empty() && !materialPorLabel(m_calc.MATERIALES, mat))
            options.insert(options.begin(), Option{mat, mat + " (fuera del catálogo)", ""});
        fillGroupedCombo(combo, options);
        combo->setMaxVisibleItems(20);
        // createEditor is const, but emitting the delegate's signals needs a non-const pointer.
        auto* self = const_cast<TramosDelegate*>(this);
        // Picking an item commits it and closes the editor at once, so a single choice is a whole
        // edit.
        connect(combo, &QComboBox::activated, self, [self, combo](int) {
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }
    auto* e = new QLineEdit(parent);
    e->setObjectName("cxCellEditor");
    // Every line editor except the node names is right-aligned, matching how numbers are
    // displayed.
    if (c.kind != Kind::Text)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (c.campo == Campo::QMP || c.campo == Campo::PIni)
        e->setPlaceholderText(index.data(Qt::DisplayRole).toString());  // the automatic value
    // Node names are capped at 40 characters.
    if (c.kind == Kind::Text)
        e->setMaxLength(40);
    return e;
}

void TramosDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    // The combo is matched by item value; if the value is not found, the current item is left as
    // it is.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = comboIndexOfValue(combo, value);
        if (i >= 0)
            combo->setCurrentIndex(i);
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // Selecting all makes the first key typed replace the old value.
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
    // The editor sits 2 px in from the sides and 4 px from top and bottom, inside the painted
    // cell.
    editor->setGeometry(option.rect.adjusted(2, 4, -2, -4));
}

// ── header ──

TramosHeader::TramosHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_theme(Theme::light())
{
    // Sections are fixed: fitWidths alone sets the widths, and the user cannot drag them or sort
    // by clicking.
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setHighlightSections(false);
    setSectionsClickable(false);
    // HEADER_H is also what fitHeight adds for the header, so the body fits the rows exactly.
    setFixedHeight(HEADER_H);
    setDefaultAlignment(Qt::AlignCenter);
}

// Paints the theme's muted background with one wrapped line, or the top line above the unit line
// with both cut to the width, then the right and bottom border lines.
void TramosHeader::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    if (!rect.isValid() || !model())
        return;
    p->save();
    p->setClipRect(rect);
    p->fillRect(rect, m_theme.muted);
    const QString top = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString bottom = model()->headerData(logical, Qt::Horizontal, RoleSub).toString();
    QFont tf = font();
    tf.setPixelSize(12);
    tf.setBold(true);
    QFont bf = font();
    bf.setPixelSize(11);
    // The section's vertical middle divides the top line, aligned to its bottom, from the unit
    // line, aligned to its top.
    const int mid = rect.top() + rect.height() / 2;
    p->setFont(tf);
    p->setPen(m_theme.text);
    if (bottom.isEmpty()) {
        p->drawText(rect.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, top);
    } else {
        p->drawText(QRect(rect.left() + 3, rect.top() + 2, rect.width() - 6, mid - rect.top()),
            Qt::AlignHCenter | Qt::AlignBottom, QFontMetrics(tf).elidedText(top, Qt::ElideRight, rect.width() - 6));
        p->setFont(bf);
        p->setPen(m_theme.text2);
        p->drawText(QRect(rect.left() + 2, mid + 2, rect.width() - 4, rect.bottom() - mid - 2),
            Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(bf).elidedText(bottom, Qt::ElideRight, rect.width() - 4));
    }
    p->setPen(m_theme.border);
    p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    p->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p->restore();
}

// ── one part of the table ──

TramosGrid::TramosGrid(TramosTable* owner, int firstCol, int lastCol, QWidget* parent)
    : QTableView(parent), m_owner(owner), m_first(firstCol), m_last(lastCol)
{
    // Each grid gets its own themed header; the vertical header is hidden but keeps the fixed row
    // height.
    setHorizontalHeader(new TramosHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(ROW_H);
    // One cell at a time; TramosTable later makes all three grids share the left grid's selection
    // model, so there is one current cell across the parts.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click, a click on the selected cell, F2 or any typed key starts editing; fittings
    // cells are diverted in edit.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setTabKeyNavigation(true);
}

// Called when an editor closes with Tab or Shift+Tab, so Tab skips computed cells and wraps to the
// next row.
QModelIndex TramosGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Tab out of an editor goes to the next cell that can be edited, on either side.
    if (action == MoveNext || action == MovePrevious) {
        const QModelIndex target = m_owner->nextEditable(currentIndex(), action == MoveNext);
        if (!target.isValid())
            return {};
        // A target in this part is returned so the view moves there itself.
        if (target.column() >= m_first && target.column() <= m_last)
            return target;
        // The flag set by closeEditor is read now, since it is cleared as soon as the base
        // closeEditor returns.
        const bool edit = m_editNext;
        const int row = target.row(), column = target.column();
        // A target in another part is reached through the owner after the current close finishes,
        // queued so the other view is not driven from inside this one's editor handling.
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, row, column, edit] { owner->goTo(row, column, edit); }, Qt::QueuedConnection);
        // An invalid index leaves this view's cursor where it is.
        return {};
    }
    return QTableView::moveCursor(action, modifiers);
}

bool TramosGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    auto* m = static_cast<TramosModel*>(model());
    if (index.isValid() && m && m->col(index.column()).kind == Kind::Fittings) {
        // Their own popup instead of an editor in the cell; a click waits for its release.
        if (trigger == EditKeyPressed || trigger == AnyKeyPressed || trigger == AllEditTriggers) {
            const int row = index.row();
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner, row] { owner->openFittings(row); }, Qt::QueuedConnection);
        }
        // No in-cell editor starts for fittings in any case.
        return false;
    }
    if (!QTableView::edit(index, trigger, event))
        return false;
    // A choice opens its list at once.
    if (auto* combo = qobject_cast<QComboBox*>(indexWidget(index)))
        combo->showPopup();
    return true;
}

void TramosGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Set before the base call, which calls moveCursor for Tab and Shift+Tab, so moveCursor knows
    // to open the editor of a cell in another part.
    m_editNext = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // Captured before closing, because closing with Tab can move the current index.
    const QModelIndex at = currentIndex();
    QTableView::closeEditor(editor, hint);
    // Cleared so later cursor moves not caused by closing an editor do not start editing.
    m_editNext = false;
    // Enter commits and goes down, as in a spreadsheet.
    if (hint == QAbstractItemDelegate::SubmitModelCache && at.isValid() && at.row() + 1 < model()->rowCount())
        setCurrentIndex(model()->index(at.row() + 1, at.column()));
}

// Handles the keys the table treats specially while no editor is open: Tab between editable cells,
// arrows across part edges, Enter and Space, Delete and Backspace.
void TramosGrid::keyPressEvent(QKeyEvent* event)
{
    auto* m = static_cast<TramosModel*>(model());
    const QModelIndex cur = currentIndex();
    // While an editor is open, or there is no current cell, the base behaviour applies unchanged.
    if (state() == QAbstractItemView::EditingState || !cur.isValid() || !m) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // Tab with Ctrl or Alt held is left to the base.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Tab goes forward and Shift+Tab or Backtab goes back, to the next editable cell of any part.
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
    // Left from this part's first column, or Right from its last, moves into the neighbouring
    // part; inside a part the base handles the arrows.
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
    // Enter and Space act by column: delete the row, open the fittings, edit the cell, or
    // otherwise move one row down.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (m->col(cur.column()).kind == Kind::Delete) {
            // Space never deletes a row or opens the popup; only Enter or Return does.
            if (key != Qt::Key_Space) {
                m->removeRow(cur.row());
                // The cursor stays on the same row number, clamped to the new last row; removing
                // the only stretch gives -1, which goTo ignores.
                m_owner->goTo(std::min(cur.row(), m->rowCount() - 1), cur.column(), false);
            }
        } else if (m->col(cur.column()).kind == Kind::Fittings) {
            if (key != Qt::Key_Space)
                m_owner->openFittings(cur.row());
        } else if (m->editable(cur)) {
            edit(cur);
        } else if (cur.row() + 1 < m->rowCount()) {
            setCurrentIndex(m->index(cur.row() + 1, cur.column()));
        }
        event->accept();
        return;
    }
    // Delete on the remove column removes the stretch; any other Delete or Backspace empties the
    // cell where clearCell allows it.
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
    // The base handles the release first, selection included, before the cell under the pointer is
    // acted on.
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
    } else if (kind == Kind::Pipe && state() != QAbstractItemView::EditingState) {
        edit(at);  // a choice opens with one click
    } else if (kind == Kind::Fittings) {
        const int row = at.row();
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, row] { owner->openFittings(row); }, Qt::QueuedConnection);
    }
}

// ── the table ──

namespace {

// The headers' room past their last column takes the theme too, never the system's light grey.
QString tramosSheet(const Theme& t)
{
    // The manual tone's background is read from the same mapping the delegate uses, so legend and
    // cells match.
    const QString manual = coloresDe(Tone::Manual, t).bg.name();
    // The placeholders are %1 surface, %2 border, %3 strong border, %4 muted and %5 the manual
    // background; the swatch rules select on the integer tone property set in the constructor, so
    // they depend on Tone's numeric values.
    return QStringLiteral("QFrame#cxTramosBody { background: %1; border: 1px solid %2; border-radius: 8px; }"
                          "QTableView { background: %1; border: none; gridline-color: %2; outline: 0; }"
                          "QHeaderView { background: %4; border: none; }"
                          "QTableView#cxTramosFrozen { border-right: 2px solid %3; }"
                          "QTableView#cxTramosResults { border-left: 2px solid %3; }"
                          "QTableCornerButton::section { background: %4; border: none; }"
                          "QLabel#cxSwatch { border: 1px solid %3; border-radius: 3px; background: %1; }"
                          "QLabel#cxSwatch[tone=\"1\"] { background: %4; }"
                          "QLabel#cxSwatch[tone=\"2\"] { background: %5; }")
        .arg(t.surface.name(), t.border.name(), t.borderStrong.name(), t.muted.name(), manual);
}

}  // namespace

TramosTable::TramosTable(Calculadora& calc, Metodo metodo, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    // The object name tells the two methods' tables apart.
    setObjectName(metodo == Metodo::Perdidas ? "tramos-perdidas" : "tramos-cinetico");
    // The sheet before the children, so each is styled once (see applyTheme).
    setStyleSheet(tramosSheet(themeOf(this)));
    // The model is owned by the table and subscribes to the calculator for as long as it lives.
    m_model = new TramosModel(calc, metodo, this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    // Legend of the cell colours and the keys, flowing onto more lines when narrow; the details
    // on demand at its right.
    auto* top = new QHBoxLayout();
    top->setSpacing(14);
    auto* legendBox = new QWidget(this);
    // A flow layout with no margin, 14 px between items and 6 px between lines, so the legend
    // wraps when the panel is narrow.
    auto* legend = new FlowLayout(legendBox, 0, 14, 6);
    // Swatches only for the three input states; the result colours are not in the legend.
    const std::pair<const char*, Tone> items[] = {
        {"Datos de entrada", Tone::Input}, {"Auto / calculado", Tone::Auto}, {"Valor manual", Tone::Manual}};
    for (const auto& [label, tone] : items) {
        auto* item = new QWidget(legendBox);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* sw = new QLabel(item);
        sw->setObjectName("cxSwatch");
        sw->setFixedSize(14, 14);
        sw->setProperty("tone", static_cast<int>(tone));
        row->addWidget(sw);
        row->addWidget(plainLabel(label, "cxHint", item));
        legend->addWidget(item);
    }
    auto* keys = plainLabel("Tab / Enter para avanzar · Supr vacía un valor manual", "cxHint", legendBox);
    keys->setStyleSheet("font-size: 12px;");
    legend->addWidget(keys);
    top->addWidget(legendBox, 1);
    // A checkable button whose toggled signal drives showDetail, which also keeps its text in
    // step.
    m_detail = button("Ver detalle", this);
    m_detail->setObjectName("tramos-detalle");
    m_detail->setCheckable(true);
    m_detail->setToolTip(metodo == Metodo::Perdidas
            ? "Muestra las cifras intermedias de cada tramo: L equiv., J y P. acum."
            : "Muestra las cifras intermedias de cada tramo: hf Darcy, hf de accesorios y P. acum.");
    connect(m_detail, &QPushButton::toggled, this, [this](bool on) { showDetail(on); });
    top->addWidget(m_detail, 0, Qt::AlignTop);
    v->addLayout(top);

    m_body = new QFrame(this);
    m_body->setObjectName("cxTramosBody");
    auto* h = new QHBoxLayout(m_body);
    h->setContentsMargins(1, 1, 1, 1);
    h->setSpacing(0);
    const int n = m_model->columnCount();
    // Columns 0 to FROZEN-1, then the middle up to PINNED from the end, then the last PINNED: the
    // same split gridOf uses to route navigation.
    m_left = new TramosGrid(this, 0, FROZEN - 1, m_body);
    m_left->setObjectName("cxTramosFrozen");
    m_right = new TramosGrid(this, FROZEN, n - PINNED - 1, m_body);
    m_right->setObjectName("cxTramosGrid");
    m_results = new TramosGrid(this, n - PINNED, n - 1, m_body);
    m_results->setObjectName("cxTramosResults");
    // One delegate per part: a delegate's editors report to every view it serves.
    m_delegates = {new TramosDelegate(calc, this), new TramosDelegate(calc, this), new TramosDelegate(calc, this)};
    const std::array<TramosGrid*, 3> grids = {m_left, m_right, m_results};
    for (std::size_t i = 0; i < grids.size(); ++i) {
        TramosGrid* g = grids[i];
        g->setModel(m_model);
        g->setItemDelegate(m_delegates[i]);
        for (int c = 0; c < n; ++c) {
            // Every grid holds all the columns and hides those outside its range; detail columns
            // start hidden in every part.
            g->setColumnHidden(c, c < g->firstCol() || c > g->lastCol() || m_model->col(c).detail);
            // Starting widths from the column set; fitWidths later adjusts the middle part's text
            // columns.
            g->setColumnWidth(c, m_model->col(c).width);
        }
        // Only the middle part scrolls sideways.
        g->setHorizontalScrollBarPolicy(g == m_right ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Vertical bars start off in every part; fitHeight turns the results part's bar on for a
        // long chain.
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (g != m_left) {
            // The other two parts take the left part's selection model, so one current cell spans
            // all three, and the selection models they no longer use are deleted.
            QItemSelectionModel* unused = g->selectionModel();
            g->setSelectionModel(m_left->selectionModel());
            delete unused;
        }
    }
    // The rows of the three parts scroll together.
    for (TramosGrid* g : grids)
        for (TramosGrid* other : grids)
            if (other != g)
                connect(g->verticalScrollBar(), &QScrollBar::valueChanged, other->verticalScrollBar(),
                    &QScrollBar::setValue);
    // The middle part takes what room there is; a scroll bar under it leaves the same margin
    // under the fixed parts, so the rows stay level.
    m_right->setMinimumWidth(120);
    connect(m_right->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        // A horizontal bar appears only when the middle columns overflow; the fixed parts then get
        // a bottom margin of the bar's height, and the body grows by it in fitHeight.
        const int margin = max > 0 ? m_right->horizontalScrollBar()->sizeHint().height() : 0;
        m_left->setBottomMargin(margin);
        m_results->setBottomMargin(margin);
        fitHeight();
    });
    h->addWidget(m_left);
    h->addWidget(m_right, 1);
    h->addWidget(m_results);
    v->addWidget(m_body);

    // Shown in place of rows when the chain is empty.
    m_empty = plainLabel(
        "Sin tramos todavía: use \"+ Agregar tramo\" para comenzar la cadena desde el nodo inicial.", "cxHint", this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 6, 0, 6);
    v->addWidget(m_empty);

    // On every change in row count: the empty note, the height for up to 12 rows, and the widths,
    // which change when the vertical bar comes or goes.
    auto rowsChanged = [this] {
        m_empty->setVisible(m_model->rowCount() == 0);
        fitHeight();
        fitWidths();
    };
    // A reset follows a change in row count; scrolling the results part to the bottom brings the
    // newest stretch into view, and the other parts follow through the linked scroll bars.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, rowsChanged] {
        rowsChanged();
        m_results->scrollToBottom();
    });
    // The sizes are set once for the initial rows, since the model filled them before this
    // connection existed.
    rowsChanged();
    // Remembered so changeEvent can tell a real switch between light and dark from other style
    // changes.
    m_dark = themeOf(this).dark;
    applyTheme();
}

TramosTable::~TramosTable()
{
    // An open popup goes with the table, without coming back to it.
    if (m_popup)
        m_popup->disconnect(this);
}

TramosGrid* TramosTable::gridOf(int column) const
{
    // Routes a column to the part that shows it, with the same boundaries as the constructor.
    if (column < FROZEN)
        return m_left;
    return column >= m_model->columnCount() - PINNED ? m_results : m_right;
}

// Sizes the body to the header, the visible rows, a possible horizontal bar and the edges: 3
// stretches give 50 + 3·46 + 4 = 192 px, and 20 stretches give 50 + 12·46 + 4 = 606 px plus the
// bar.
void TramosTable::fitHeight()
{
    const int all = m_model->rowCount();
    const int rows = std::min(all, MAX_VISIBLE_ROWS);
    // Only a chain longer than the visible rows scrolls inside the table, its bar at the right.
    m_results->setVerticalScrollBarPolicy(all > MAX_VISIBLE_ROWS ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QScrollBar* hb = m_right->horizontalScrollBar();
    // The horizontal bar's height counts only while the middle columns overflow, matching the
    // bottom margins set on the fixed parts.
    const int bar = hb->maximum() > 0 ? hb->sizeHint().height() : 0;
    m_body->setFixedHeight(HEADER_H + rows * ROW_H + bar + BODY_EDGES);
}

// Fixes the widths of the two outer parts and spreads the room left over across the middle part's
// text columns, within their caps.
void TramosTable::fitWidths()
{
    const int n = m_model->columnCount();
    auto fixedPart = [&](int first, int last) {
        int w = 0;
        for (int c = first; c <= last; ++c)
            w += m_model->col(c).width;
        return w;
    };
    // The fixed parts: their columns, the 2 px edge of each and, for a long chain, the vertical
    // scroll bar.
    const int left = fixedPart(0, FROZEN - 1) + 2;
    // The vertical bar exists only when there are more than 12 rows, matching fitHeight.
    const int bar = m_model->rowCount() > MAX_VISIBLE_ROWS ? m_results->verticalScrollBar()->sizeHint().width() : 0;
    const int results = fixedPart(n - PINNED, n - 1) + 2 + bar;
    m_left->setFixedWidth(left);
    m_results->setFixedWidth(results);
    int natural = 0;
    // The middle columns' own widths, hidden detail columns excluded.
    for (int c = FROZEN; c < n - PINNED; ++c)
        if (!m_right->isColumnHidden(c))
            natural += m_model->col(c).width;
    // Room to spare goes to the text columns, each up to its cap; what is left stays outside the
    // table, so the results sit right after the inputs. A little short of room, they give some
    // back so that nothing scrolls.
    int spare = width() - BODY_EDGES - left - results - natural;
    // What the text columns can give up without dropping below MIN_TEXT_W; a column 112 px wide
    // can give 16.
    int shrinkable = 0;
    for (int c = FROZEN; c < n - PINNED; ++c)
        if (m_model->col(c).maxWidth > 0 && !m_right->isColumnHidden(c))
            shrinkable += std::max(0, m_model->col(c).width - MIN_TEXT_W);
    if (spare < -shrinkable)
        spare = 0;  // it scrolls anyway: every column keeps its width
    int middle = 0;
    for (int c = FROZEN; c < n - PINNED; ++c) {
        const Col& col = m_model->col(c);
        int w = col.width;
        // Spare room is used up in column order: with 100 px spare, a 112 px column capped at 220
        // becomes 212 px. A shortfall of 10 px takes it down to 102 px; a shortfall beyond what
        // all columns can give leaves every width as it is and the part scrolls.
        if (col.maxWidth > w && spare != 0 && !m_right->isColumnHidden(c)) {
            const int more =
                spare > 0 ? std::min(spare, col.maxWidth - w) : -std::min(-spare, std::max(0, w - MIN_TEXT_W));
            w += more;
            spare -= more;
        }
        m_right->setColumnWidth(c, w);
        if (!m_right->isColumnHidden(c))
            middle += w;
    }
    // The middle part's maximum width is its columns plus its frame, so extra room stays outside
    // the table instead of stretching it.
    middle += 2 * m_right->frameWidth();
    m_right->setMaximumWidth(middle);
    m_body->setMaximumWidth(left + middle + results + BODY_EDGES);
}

void TramosTable::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The base resize runs first so width() is already the new one when the widths are recomputed.
    fitWidths();
}

void TramosTable::showDetail(bool show)
{
    // Called with a value the button does not show yet: checking the button emits toggled, which
    // comes back here with matching state and does the work once.
    if (m_detail->isChecked() != show) {
        m_detail->setChecked(show);  // comes back here through the button
        return;
    }
    m_detail->setText(show ? "Ocultar detalle" : "Ver detalle");
    // Detail columns live in the middle part only.
    for (int c = FROZEN; c < m_model->columnCount() - PINNED; ++c)
        if (m_model->col(c).detail)
            m_right->setColumnHidden(c, !show);
    fitWidths();
}

void TramosTable::openFittings(int row)
{
    // Ignores rows that no longer exist and calls while a popup is already open.
    if (row < 0 || row >= m_model->rowCount() || (m_popup && m_popup->isVisible()))
        return;
    int column = -1;
    // The last fittings column is used; the equivalent-length set has none, so its table never
    // opens a popup.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->col(c).kind == Kind::Fittings)
            column = c;
    if (column < 0)
        return;
    const QModelIndex i = m_model->index(row, column);
    // Scrolled into view first, so the cell's rectangle used to place the popup is on screen.
    m_right->scrollTo(i);
    auto* popup = new FittingsPopup(m_model, row, this);
    m_popup = popup;
    // Sized before it is placed, so its width and height are real for the screen checks.
    popup->adjustSize();
    const QRect cell = m_right->visualRect(i);
    QPoint at = m_right->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 2));
    // Kept on the screen the table is on: above the cell when there is no room under it.
    if (const QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        // Kept inside the screen horizontally; when the popup is wider than the screen, it aligns
        // to the left edge.
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - popup->width())));
        // If the popup would run past the screen's bottom, it opens above the cell, 2 px clear of
        // it.
        if (at.y() + popup->height() > avail.bottom())
            at.setY(m_right->viewport()->mapToGlobal(cell.topLeft()).y() - popup->height() - 2);
    }
    popup->move(at);
    // When the popup is closed, and so deleted, the focus returns to the stretch's fittings cell.
    connect(popup, &QObject::destroyed, this, [this, row, column] { goTo(row, column, false); });
    popup->show();
}

// ── the fittings of a stretch ──

FittingsPopup::FittingsPopup(TramosModel* model, int row, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_model(model), m_row(row)
{
    setObjectName("tramos-accesorios");
    // Closing, by "Listo" or by a click outside the popup, deletes it, which fires the destroyed
    // signal the table listens for.
    setAttribute(Qt::WA_DeleteOnClose);
    const Theme t = themeOf(parent);
    setStyleSheet(
        QStringLiteral("QFrame#tramos-accesorios { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "QLabel { color: %3; }")
            .arg(t.surface.name(), t.borderStrong.name(), t.text.name()));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(10);
    const tramos::Tramo& tr = model->tramo(row);
    // Empty node names are shown as N1 and N2, as in the table.
    const std::string de = tr.de.empty() ? "N1" : tr.de, a = tr.a.empty() ? "N2" : tr.a;
    v->addWidget(plainLabel("Accesorios del tramo " + de + " → " + a, "cxCardTitle", this));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const char* const heads[] = {"", "Tipo", "K", "Cant.", "hf (mca)"};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(plainLabel(heads[c], "cxFieldLabel", this), 0, c);
    // One row per slot, numbered 1 to 3: type, K, count and resulting loss.
    for (int k = 0; k < 3; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        grid->addWidget(plainLabel(std::to_string(k + 1), "cxFieldLabel", this), k + 1, 0);
        m_tipo[i] = new SymbolComboBox(this);
        m_tipo[i]->setObjectName(QStringLiteral("fit-tipo-%1").arg(k + 1));
        fillGroupedCombo(m_tipo[i], opcionesFitting());
        m_tipo[i]->setMaxVisibleItems(20);
        m_tipo[i]->setMinimumWidth(250);
        grid->addWidget(m_tipo[i], k + 1, 1);
        m_k[i] = plainLabel("", "cxHint", this);
        m_k[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(m_k[i], k + 1, 2);
        m_cant[i] = new QLineEdit(this);
        m_cant[i]->setObjectName(QStringLiteral("fit-cant-%1").arg(k + 1));
        m_cant[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_cant[i]->setFixedWidth(64);
        grid->addWidget(m_cant[i], k + 1, 3);
        m_hf[i] = plainLabel("", "cxHint", this);
        m_hf[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_hf[i]->setMinimumWidth(64);
        grid->addWidget(m_hf[i], k + 1, 4);
        // Choosing a type writes it through the model, which recomputes, then the popup shows the
        // new K and losses.
        connect(m_tipo[i], &QComboBox::activated, this, [this, k, i](int) {
            m_model->setFitting(m_row, k, m_tipo[i]->currentData(Qt::UserRole).toString().toStdString());
            refresh();
        });
        connect(m_cant[i], &QLineEdit::editingFinished, this, [this, k, i] {
            // Only a changed text is written, so the focus simply leaving the field sends nothing.
            if (m_cant[i]->isModified()) {
                m_model->setFittingCount(m_row, k, m_cant[i]->text().toStdString());
                refresh();
            }
        });
    }
    v->addLayout(grid);
    auto* foot = new QHBoxLayout();
    m_total = plainLabel("", "cxHint", this);
    foot->addWidget(m_total, 1);
    auto* listo = button("Listo", this, true);
    listo->setObjectName("fit-listo");
    // Closing deletes the popup, because of WA_DeleteOnClose.
    connect(listo, &QPushButton::clicked, this, &QWidget::close);
    foot->addWidget(listo);
    v->addLayout(foot);
    // Fills the fields from the current stretch before the popup is shown.
    refresh();
}

void FittingsPopup::refresh()
{
    // If the stretch has gone, for example after a removal elsewhere, the popup closes instead of
    // reading a row that no longer exists.
    if (m_row >= m_model->rowCount()) {
        close();
        return;
    }
    const tramos::Tramo& t = m_model->tramo(m_row);
    const tramos::ResTramo& f = m_model->resultado(m_row);
    for (std::size_t i = 0; i < 3; ++i) {
        const tramos::Slot& s = t.fit[i];
        // Signals are blocked while the combo is set from the model, so reflecting the stored type
        // does not write it back.
        QSignalBlocker block(m_tipo[i]);
        const int at = comboIndexOfValue(m_tipo[i], qs(s.label));
        if (at >= 0)
            m_tipo[i]->setCurrentIndex(at);
        m_k[i]->setText(qs(fixed(s.K, 2)));
        // A count being typed and not yet saved is not overwritten; every other count shows the
        // stored value.
        if (!m_cant[i]->hasFocus() || !m_cant[i]->isModified())
            m_cant[i]->setText(qs(plainNumber(s.cant)));
        // Cleared so the next editingFinished only writes a count typed after this refresh.
        m_cant[i]->setModified(false);
        m_hf[i]->setText(qs(fixed(f.hk[i], 4)));
    }
    // The footer repeats the totals the table shows: ΣK·n and the sum of the three slot losses.
    m_total->setText(
        qs("ΣK·n = " + fixed(sumaK(t), 2) + " · hf accesorios = " + fixed(f.hk[0] + f.hk[1] + f.hk[2], 4) + " mca"));
}

void TramosTable::applyTheme()
{
    const Theme t = themeOf(this);
    // Delegates and headers keep their own copy of the theme, so each receives the new one.
    for (TramosDelegate* d : m_delegates)
        d->setTheme(t);
    for (TramosGrid* g : {m_left, m_right, m_results})
        static_cast<TramosHeader*>(g->horizontalHeader())->setTheme(t);
    // A sheet set again restyles every child: only when the theme changed it.
    if (const QString sheet = tramosSheet(t); sheet != styleSheet())
        setStyleSheet(sheet);
    // Viewports are repainted because the cells are drawn from the delegates' themes, not from the
    // sheet.
    for (TramosGrid* g : {m_left, m_right, m_results})
        g->viewport()->update();
}

void TramosTable::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Only a change between light and dark restyles; other style changes pass by.
    if (event->type() == QEvent::StyleChange && themeOf(this).dark != m_dark) {
        m_dark = !m_dark;
        applyTheme();
    }
}

// Walks cells in reading order, wrapping at row ends: with 5 columns, forward from row 0 column 4
// goes on at row 1 column 0. Past the first or last row it returns an invalid index, which lets
// Tab leave the table.
QModelIndex TramosTable::nextEditable(const QModelIndex& from, bool forward) const
{
    if (!from.isValid())
        return {};
    const int cols = m_model->columnCount();
    const int rows = m_model->rowCount();
    int r = from.row(), c = from.column();
    // The walk is bounded by the number of cells, so a table with no editable cell ends as well.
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

// Moves the shared current cell to any column, focusing the part that shows it; out-of-range
// targets, such as row -1 after the last stretch is removed, are ignored.
void TramosTable::goTo(int row, int column, bool edit)
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    TramosGrid* g = gridOf(column);
    const QModelIndex i = m_model->index(row, column);
    g->setFocus(Qt::TabFocusReason);
    // The selection model is shared, so this also clears the selection in the other two parts.
    g->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    g->scrollTo(i);
    // The editor opens only if asked for and the cell takes input.
    if (edit && m_model->editable(i))
        g->edit(i);
}

// ── banner ──

FormulaBanner::FormulaBanner(Calculadora& calc, Metodo metodo, QWidget* parent)
    : QFrame(parent), m_calc(calc), m_metodo(metodo)
{
    // Shows the method's formulas above its table; only the equivalent-length text depends on the
    // calculator, through the country profile.
    setObjectName("cxBanner");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    // Our own fixed text and numbers: the only rich text of these panels.
    m_text = new QLabel(this);
    m_text->setObjectName(metodo == Metodo::Perdidas ? "perdidas-formula" : "cinetico-formula");
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    l->addWidget(m_text);
    // Rewritten when the country changes, since that is where the velocity limit comes from.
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
    // The kinetic text is fixed and does not depend on the country.
    m_text->setText(QStringLiteral(
        "Pérdida continua (Darcy-Weisbach): <b>hf = f·(L/D)·V²/(2g)</b> con f≈0.02 (turbulento, tuberías lisas) · "
        "Pérdida singular (accesorios): <b>hf = K·n·V²/(2g)</b> · Hasta <b>3 tipos de accesorios</b> por tramo.<br>"
        "QMP automático NCh 2485: <b>QMP = 1.7391·QI<sup>0.6891</sup></b>"));
}

// Maps each widget kind to the constructor of its widget, choosing the method for the table and
// the banner.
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
