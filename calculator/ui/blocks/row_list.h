#pragma once
// The view of an editable row list (the Gastos fixture rows, the meter's uses): a model over what
// the module's declaration reads, a delegate that draws every cell (choices and numbers as input
// boxes) and creates an editor only for the cell being edited, and a table as tall as its rows
// up to a limit, beyond which it scrolls.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <unordered_map>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::ui {

class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RowListModel(Calculadora& calc, RowListBlock block, QObject* parent = nullptr);
    ~RowListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const RowListBlock& block() const { return m_block; }
    // The tint of a row and the height it needs for its lines of text.
    Tone tint(int row) const;
    Tone tone(int row, int col) const;  // of a cell's text
    int rowHeight(int row) const;
    const RowColumn& column(int c) const { return m_block.columns[static_cast<std::size_t>(c)]; }
    const std::vector<Option>& options(int c) const;
    // Reads the rows again: one row more is an insertion, another change of length a reset.
    void refresh();
    void removeRow(int row);
    void act(int row);

private:
    void readOptions();

    Calculadora& m_calc;
    RowListBlock m_block;
    int m_rows = 0;
    int m_token = 0;
    // Per choice column: its options and the text shown for each value.
    std::vector<std::vector<Option>> m_options;
    std::vector<std::unordered_map<std::string, std::string>> m_shown;
};

class RowListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class RowListView : public QTableView {
    Q_OBJECT
public:
    RowListView(Calculadora& calc, const RowListBlock& block, QWidget* parent = nullptr);
    RowListModel* rows() const { return m_model; }
    // Opens the editor of a cell as a click would; the editor, or null for a read-only cell.
    QWidget* openEditor(int row, int column);

private:
    void fitHeight();
    void readRowHeights();
    void cellClicked(const QModelIndex& index);

    RowListModel* m_model = nullptr;
};

}  // namespace cx::ui
