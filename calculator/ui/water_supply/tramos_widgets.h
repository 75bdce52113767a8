#pragma once
// The stretch tables of the head-loss panels: a model over STATE.tramos / STATE_CIN.tramos and
// the chain computed from them, a delegate that draws two-line cells in the colours of their
// state and edits them in place, and a table in three parts: the node columns at the left and
// the results at the right stay put while the inputs between them scroll sideways when they do
// not fit. The columns are compact; intermediate figures show on demand ("Ver detalle") and the
// three fittings of a stretch are one column edited in a small popup. Keyboard: arrows and Tab
// move between cells (across the fixed edges), typing or Enter starts an edit (or opens the
// fittings), Enter commits and goes down, Delete empties an override.
#include <QAbstractTableModel>
#include <QFrame>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <vector>

#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "common/ui/theme.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace cx::ui {

enum class Metodo { Perdidas, Cinetico };

// Extra roles of the stretch model.
enum TramoRole {
    RoleSub = Qt::UserRole + 1,  // second line of a cell or a header
    RoleTone,                    // Tone of the cell
    RolePlaceholder,             // the main text is an automatic value shown in place of an input
    RoleChoice,                  // the cell is a choice
    RoleShort,                   // a shorter main text for a cell too narrow for the whole one
};

enum class Tone { Input, Auto, Manual, Green, Amber, Red, Action, Strong, Highlight };

class TramosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Campo {
        De,
        A,
        LReal,
        LEquiv,
        Mat,
        QI,
        QMP,
        Alt,
        Fittings,
        J,
        H,
        HfD,
        HfAcc,
        PAcum,
        PIni,
        Vel,
        PFin,
        Estado,
        Elim,
    };
    enum class Kind { Text, Number, Pipe, Fittings, Computed, Delete };
    struct Col {
        Campo campo;
        const char* top;
        const char* bottom;
        const char* tip;
        Kind kind;
        int width;
        bool detail = false;  // an intermediate figure, shown on demand
        int maxWidth = 0;     // a text column that takes room the table has to spare, up to this
    };
    // The node columns at the left and the results at the right stay put.
    static constexpr int FROZEN = 2;
    static constexpr int PINNED = 4;  // Vel, P. final, Estado and the removal

    TramosModel(Calculadora& calc, Metodo metodo, QObject* parent = nullptr);
    ~TramosModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const Col& col(int c) const { return m_cols[static_cast<std::size_t>(c)]; }
    const std::vector<Col>& cols() const { return m_cols; }
    Metodo metodo() const { return m_metodo; }
    Calculadora& calc() { return m_calc; }
    bool editable(const QModelIndex& index) const;
    // Reads the records and the chain again; a change of length resets the model.
    void refresh();
    void removeRow(int row);
    // Empties an override (QMP, start pressure) or a node label; false for other cells.
    bool clearCell(const QModelIndex& index);
    // A stretch as the records hold it and as the chain computed it.
    const tramos::Tramo& tramo(int row) const { return m_tramos[static_cast<std::size_t>(row)]; }
    const tramos::ResTramo& resultado(int row) const { return m_cadena.tramos[static_cast<std::size_t>(row)]; }
    // A fitting slot (0–2) of a stretch: its kind, by label, and how many.
    bool setFitting(int row, int slot, const std::string& label);
    bool setFittingCount(int row, int slot, const std::string& text);

private:
    const Json& list() const;
    std::string display(int row, const Col& c, Tone& tone, bool& placeholder, std::string& sub) const;

    Calculadora& m_calc;
    Metodo m_metodo;
    const tramos::Metodo& m_engine;  // the chain this table shows
    std::vector<Col> m_cols;
    std::vector<tramos::Tramo> m_tramos;
    std::vector<bool> m_enCatalogo;
    tramos::Cadena m_cadena;
    int m_token = 0;
};

class TramosDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TramosDelegate(Calculadora& calc, QObject* parent = nullptr);
    void setTheme(const Theme& t) { m_theme = t; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Calculadora& m_calc;
    Theme m_theme;
};

// A header of two lines: the name and, smaller, the unit or a note.
class TramosHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TramosHeader(QWidget* parent = nullptr);
    void setTheme(const Theme& t) { m_theme = t; }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;

private:
    Theme m_theme;
};

class TramosTable;

// One part of the table: the node columns, the scrolling inputs or the results.
class TramosGrid : public QTableView {
    Q_OBJECT
public:
    TramosGrid(TramosTable* owner, int firstCol, int lastCol, QWidget* parent = nullptr);
    int firstCol() const { return m_first; }
    int lastCol() const { return m_last; }
    void setBottomMargin(int px) { setViewportMargins(0, 0, 0, px); }
    using QTableView::edit;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TramosTable* m_owner;
    int m_first, m_last;
    bool m_editNext = false;
};

class TramosTable : public QFrame {
    Q_OBJECT
public:
    TramosTable(Calculadora& calc, Metodo metodo, QWidget* parent = nullptr);
    ~TramosTable() override;

    TramosModel* model() { return m_model; }
    TramosGrid* frozen() { return m_left; }
    TramosGrid* scrolling() { return m_right; }
    TramosGrid* results() { return m_results; }
    // Makes (row, column) the current cell in whichever part shows it; opens its editor if asked.
    void goTo(int row, int column, bool edit);
    // The next or previous cell that can be edited, across the parts and rows.
    QModelIndex nextEditable(const QModelIndex& from, bool forward) const;
    // Shows or hides the intermediate figures.
    void showDetail(bool show);
    // The popup that edits the three fittings of a stretch, under its cell.
    void openFittings(int row);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();
    void fitHeight();
    void fitWidths();
    TramosGrid* gridOf(int column) const;

    Calculadora& m_calc;
    TramosModel* m_model = nullptr;
    std::array<TramosDelegate*, 3> m_delegates{};
    TramosGrid* m_left = nullptr;
    TramosGrid* m_right = nullptr;
    TramosGrid* m_results = nullptr;
    QPushButton* m_detail = nullptr;
    QPointer<QFrame> m_popup;  // the fittings being edited
    QLabel* m_empty = nullptr;
    QWidget* m_body = nullptr;
    bool m_dark = false;
};

// The three fittings of one stretch: kind, coefficient, count and loss of each, and their sum.
// Each change is written to the stretch's record at once.
class FittingsPopup : public QFrame {
    Q_OBJECT
public:
    FittingsPopup(TramosModel* model, int row, QWidget* parent);

private:
    void refresh();
    TramosModel* m_model;
    int m_row;
    std::array<QComboBox*, 3> m_tipo{};
    std::array<QLabel*, 3> m_k{};
    std::array<QLineEdit*, 3> m_cant{};
    std::array<QLabel*, 3> m_hf{};
    QLabel* m_total = nullptr;
};

// Registers the custom widget kinds of the head-loss panels and the diameter reference.
void registerTramosWidgets();

// The banner of a head-loss panel with its formulas set as formulas.
class FormulaBanner : public QFrame {
    Q_OBJECT
public:
    FormulaBanner(Calculadora& calc, Metodo metodo, QWidget* parent = nullptr);
    ~FormulaBanner() override;

private:
    void refresh();
    Calculadora& m_calc;
    Metodo m_metodo;
    QLabel* m_text = nullptr;
    int m_token = 0;
};

}  // namespace cx::ui
