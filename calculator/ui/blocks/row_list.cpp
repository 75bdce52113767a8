/*
 * Shows a list declared by a RowListBlock as an editable table. The block's callbacks give the row
 * count, cell texts, choice options, tones, tints and line counts, and they carry out edits,
 * actions and removals. RowListModel runs each change through the calculator's guard and then
 * refreshes, and it also refreshes on the calculator topics the block names. RowListDelegate
 * paints cells and makes a combo box or line edit as editor. RowListView fixes or stretches
 * columns, caps its width, fits its height to the rows shown and turns clicks into editors or
 * actions.
 */
#include "row_list.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include "calculator/ui/materiales_widgets.h"
#include "common/ui/rounded_box.h"
#include "common/ui/symbols.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

Qt::Alignment alignmentOf(RowColumn::Align a)
{
    switch (a) {
    case RowColumn::Align::Center: return Qt::AlignCenter;
    case RowColumn::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case RowColumn::Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool isInput(RowColumn::Kind k)
{
    return k == RowColumn::Kind::Choice || k == RowColumn::Kind::Number || k == RowColumn::Kind::Text;
}

bool isSymbol(RowColumn::Kind k)
{
    return k == RowColumn::Kind::Delete || k == RowColumn::Kind::Action;
}

// Extra height for each line past the first. With rowHeight 34 and 3 lines, a row is 34 + 2 × 16 =
// 66 pixels tall.
constexpr int LINE_HEIGHT = 16;  // each further line of a row's text

}  // namespace

// ── model ──

RowListModel::RowListModel(Calculadora& calc, RowListBlock block, QObject* parent)
    : QAbstractTableModel(parent), m_calc(calc), m_block(std::move(block))
{
    // Refreshes once, on the first declared topic that matches, even if the list of topics repeats
    // it.
    m_token = calc.subscribe([this](const std::string& topic) {
        for (const std::string& t : m_block.topics)
            if (t == topic) {
                refresh();
                return;
            }
    });
    readOptions();
    m_rows = static_cast<int>(m_block.count(m_calc));
}

RowListModel::~RowListModel()
{
    m_calc.unsubscribe(m_token);
}

// Both vectors get one entry per column, so data() can index them by any column. Only Choice
// columns get filled, and only when the block has an options callback; the rest stay empty.
void RowListModel::readOptions()
{
    const std::size_t n = m_block.columns.size();
    m_options.assign(n, {});
    m_shown.assign(n, {});
    for (std::size_t c = 0; c < n; ++c) {
        if (m_block.columns[c].kind != RowColumn::Kind::Choice || !m_block.options)
            continue;
        m_options[c] = m_block.options(m_calc, c);
        // emplace leaves a key that is already present alone, which is what keeps the first
        // option's text.
        for (const Option& o : m_options[c])
            m_shown[c].emplace(o.value, o.text);  // the first option of a value wins, as in the choice
    }
}

const std::vector<Option>& RowListModel::options(int c) const
{
    return m_options[static_cast<std::size_t>(c)];
}

// Re-reads the options and the count, then tells views what changed. One more row (3 to 4) is
// signalled as an insertion at the end, so the view's rowsInserted handler can scroll to it. Any
// other change of count (3 to 2, or 3 to 5) resets the model and returns, since a reset already
// makes views read everything again. Otherwise every cell is marked changed, as any of them may
// depend on the edit.
void RowListModel::refresh()
{
    readOptions();
    const int n = static_cast<int>(m_block.count(m_calc));
    if (n == m_rows + 1) {
        beginInsertRows({}, m_rows, m_rows);
        m_rows = n;
        endInsertRows();
    } else if (n != m_rows) {
        beginResetModel();
        m_rows = n;
        endResetModel();
        return;
    }
    // Skipped when there are no rows, since index(-1, …) would be invalid.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RowListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_block.columns.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before the list shrank can point past m_rows; it gets no data.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const std::size_t row = static_cast<std::size_t>(index.row());
    const std::size_t col = static_cast<std::size_t>(index.column());
    const RowColumn& c = m_block.columns[col];
    switch (role) {
    // Gives the stored value itself, which for a choice is the option's value rather than its
    // text. The delete column has nothing to edit.
    case Qt::EditRole:
        return c.kind == RowColumn::Kind::Delete ? QVariant() : QVariant(qs(m_block.cell(m_calc, row, col)));
    case Qt::DisplayRole: {
        if (c.kind == RowColumn::Kind::Delete)
            return QStringLiteral("✕");
        const std::string v = m_block.cell(m_calc, row, col);
        if (c.kind != RowColumn::Kind::Choice)
            return qs(v);
        const auto& shown = m_shown[col];
        if (auto it = shown.find(v); it != shown.end())
            return qs(it->second);
        // A value no option carries shows the first option, as the choice would.
        return m_options[col].empty() ? QString() : qs(m_options[col].front().text);
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignmentOf(c.align));
    case Qt::ToolTipRole: {
        // The block's tip takes priority. The delete column falls back to deleteTip only when that
        // tip is empty.
        std::string tip = m_block.tip ? m_block.tip(m_calc, row, col) : std::string();
        if (tip.empty() && c.kind == RowColumn::Kind::Delete)
            tip = m_block.deleteTip;
        return tip.empty() ? QVariant() : QVariant(qs(tip));
    }
    default: return {};
    }
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return qs(column(section).title);
    return {};
}

Qt::ItemFlags RowListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (isInput(column(index.column()).kind))
        f |= Qt::ItemIsEditable;
    return f;
}

// Accepts only edit-role writes to editable cells within the current rows. A value equal to the
// stored one returns true without calling the block's edit, and a real edit reports true whatever
// the handler did with it.
bool RowListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_rows)
        return false;
    const std::size_t row = static_cast<std::size_t>(index.row());
    const std::size_t col = static_cast<std::size_t>(index.column());
    const std::string text = value.toString().toStdString();
    if (text == m_block.cell(m_calc, row, col))
        return true;  // unchanged: nothing to recompute or save
    m_calc.guard(m_block.name + ": fila", [&] { m_block.edit(m_calc, row, col, text); });
    // Whatever the handler did (or refused), the table shows the rows as they are now.
    refresh();
    return true;
}

Tone RowListModel::tone(int row, int col) const
{
    // Range-checked, so a caller may pass any index. Without a tone callback every cell is Normal.
    return m_block.tone && row >= 0 && row < m_rows && col >= 0 && col < columnCount()
        ? m_block.tone(m_calc, static_cast<std::size_t>(row), static_cast<std::size_t>(col))
        : Tone::Normal;
}

Tone RowListModel::tint(int row) const
{
    return m_block.tint && row >= 0 && row < m_rows ? m_block.tint(m_calc, static_cast<std::size_t>(row))
                                                    : Tone::Normal;
}

int RowListModel::rowHeight(int row) const
{
    // A lines value below 1 counts as one line, through the max(0, …).
    const int lines =
        m_block.lines && row >= 0 && row < m_rows ? m_block.lines(m_calc, static_cast<std::size_t>(row)) : 1;
    return m_block.rowHeight + std::max(0, lines - 1) * LINE_HEIGHT;
}

void RowListModel::act(int row)
{
    // Out-of-range rows, and blocks without an act callback, are ignored. The refresh afterwards
    // brings the view up to date with whatever the action changed.
    if (row < 0 || row >= m_rows || !m_block.act)
        return;
    m_calc.guard(m_block.name + ": acción", [&] { m_block.act(m_calc, static_cast<std::size_t>(row)); });
    refresh();
}

void RowListModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    m_calc.guard(m_block.name + ": quitar fila", [&] { m_block.remove(m_calc, static_cast<std::size_t>(row)); });
    refresh();
}

// ── delegate ──

void RowListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const RowListModel*>(index.model());
    if (!model)
        return;
    const Theme& t = themeOf(option.widget);
    const RowColumn& c = model->column(index.column());
    const QString text = index.data(Qt::DisplayRole).toString();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QRect r = option.rect;
    // The row's tint fills the whole cell first, so the box and the text are drawn over it.
    if (const Tone tone = model->tint(index.row()); tone != Tone::Normal)
        p->fillRect(r, rowTint(tone, t));
    // Delete and action cells are one centred bold glyph in the third text colour, with no box and
    // no tone.
    if (isSymbol(c.kind)) {
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(t.text3);
        p->drawText(r, Qt::AlignCenter, text);
        p->restore();
        return;
    }
    if (isInput(c.kind) && !c.plain) {
        // An input box, as the line edits and choices of the forms look.
        drawRoundedBox(p, QRectF(r).adjusted(4.5, 4.5, -4.5, -4.5), 8, t.surface, t.borderStrong);
        // The text keeps 13 pixels from each side. A choice keeps 30 on the right, clear of the
        // chevron drawn from right − 26 to right − 14.
        r = r.adjusted(13, 0, c.kind == RowColumn::Kind::Choice ? -30 : -13, 0);
        if (c.kind == RowColumn::Kind::Choice) {
            static const QIcon chevron(QStringLiteral(":/icons/chevron-down.svg"));
            chevron.paint(p, QRect(option.rect.right() - 26, option.rect.center().y() - 6, 12, 12));
        }
    } else {
        r = r.adjusted(6, 0, -6, 0);
    }
    p->setFont(option.font);
    const Tone tono = model->tone(index.row(), index.column());
    p->setPen(tono == Tone::Normal ? t.text : toneColor(tono, t));
    // Number cells are right-aligned whatever alignment the column declares.
    const Qt::Alignment align = c.kind == RowColumn::Kind::Number
        ? (Qt::AlignRight | Qt::AlignVCenter)
        : index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    // A single line is elided with an ellipsis to the width of the text area; text with a newline
    // is drawn whole.
    if (text.contains(QLatin1Char('\n')))
        p->drawText(r, align, text);  // a row made tall for its lines
    else
        p->drawText(r, align, option.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
    p->restore();
}

QWidget* RowListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const RowListModel*>(index.model());
    if (!model)
        return nullptr;
    const RowColumn& c = model->column(index.column());
    // The editor's name is the column's editorName with the row appended, so row 2 gets a "-2"
    // suffix.
    const QString name = qs(c.editorName) + QStringLiteral("-%1").arg(index.row());
    if (c.kind == RowColumn::Kind::Choice) {
        auto* combo = new SymbolComboBox(parent);
        combo->setObjectName(name);
        fillGroupedCombo(combo, model->options(index.column()));
        combo->setMaxVisibleItems(18);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        // A choice is made in one gesture: the list opens at once, a pick commits and closes.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // commitData and closeEditor are signals and so not const, while createEditor is
            // const; hence the cast.
            auto* self = const_cast<RowListDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        // A zero timer opens the popup after the view has placed and shown the editor. If the
        // editor is gone or hidden by then, nothing opens.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible())
                combo->showPopup();
        });
        return combo;
    }
    if (c.kind == RowColumn::Kind::Number || c.kind == RowColumn::Kind::Text) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setAlignment(c.kind == RowColumn::Kind::Number ? Qt::AlignRight : Qt::AlignLeft);
        return e;
    }
    return nullptr;
}

void RowListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A value the combo does not hold selects the first item, matching what DisplayRole shows
        // for such a value.
        const int i = comboIndexOfValue(combo, value);
        combo->setCurrentIndex(i >= 0 ? i : 0);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(value);
        // The text is selected so that typing replaces the old value.
        e->selectAll();
    }
}

void RowListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The combo writes the item's user-role data rather than its visible text.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentData(Qt::UserRole).toString(), Qt::EditRole);
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
        model->setData(index, e->text(), Qt::EditRole);
}

void RowListDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Inset by 4 pixels, close to the inset of the box the delegate paints around input cells.
    editor->setGeometry(option.rect.adjusted(4, 4, -4, -4));
}

// ── view ──

namespace {
constexpr int STRETCH_MAX_WIDTH = 460;
}  // namespace

RowListView::RowListView(Calculadora& calc, const RowListBlock& block, QWidget* parent) : QTableView(parent)
{
    setObjectName(qs(block.name));
    setProperty("cxRows", true);
    m_model = new RowListModel(calc, block, this);
    setModel(m_model);
    setItemDelegate(new RowListDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(block.rowHeight);
    horizontalHeader()->setHighlightSections(false);
    // A column with a positive width is fixed at that width; the others stretch. The maximum width
    // is the fixed widths, plus 460 for each stretching column, plus both sides of the frame. For
    // columns 80, stretch and 60, that is 600 + 2 × the frame width.
    int fixedWidth = 0;
    int stretching = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int w = m_model->column(c).width;
        horizontalHeader()->setSectionResizeMode(c, w > 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (w > 0)
            setColumnWidth(c, w);
        fixedWidth += w;
        stretching += w > 0 ? 0 : 1;
    }
    // A stretching column (a fixture's or a use's name) grows only so far: on a wide screen the
    // numbers stay beside their names instead of at the far edge of the card.
    if (stretching > 0) {
        ensurePolished();  // the frame as the style sheet draws it
        setMaximumWidth(fixedWidth + stretching * STRETCH_MAX_WIDTH + 2 * frameWidth());
    }
    setSelectionMode(QAbstractItemView::NoSelection);
    // No editor opens by itself. cellClicked and the double-click handler call openEditor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QAbstractItemView::clicked, this, &RowListView::cellClicked);
    // A number of a reference table is changed on purpose: a double click opens it.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && m_model->column(index.column()).plain)
            openEditor(index.row(), index.column());
    });
    // When a row is added at the end, the heights are re-read. Once the list is longer than
    // maxVisibleRows, the view scrolls so the new row is in sight.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        readRowHeights();
        const int most = m_model->block().maxVisibleRows;
        if (most > 0 && m_model->rowCount() > most)
            scrollToBottom();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &RowListView::readRowHeights);
    // Lines of a row may change with any edit (only lists that declare them pay for this).
    if (block.lines)
        connect(m_model, &QAbstractItemModel::dataChanged, this, &RowListView::readRowHeights);
    readRowHeights();
}

// Row heights come from the model only for blocks that declare lines; other rows keep the default
// section size set in the constructor. Either way, the table's height is fitted afterwards.
void RowListView::readRowHeights()
{
    if (m_model->block().lines)
        for (int r = 0; r < m_model->rowCount(); ++r)
            setRowHeight(r, m_model->rowHeight(r));
    fitHeight();
}

void RowListView::fitHeight()
{
    const int most = m_model->block().maxVisibleRows;
    // The table is as tall as the header, the visible rows and 4 pixels. With rowHeight 34,
    // maxVisibleRows 5 and 8 rows, it shows 5 rows (170 pixels), and the vertical scroll bar
    // reaches the rest.
    const int visible = most > 0 ? std::min(m_model->rowCount(), most) : m_model->rowCount();
    int h = 0;
    if (m_model->block().lines)
        for (int r = 0; r < visible; ++r)
            h += rowHeight(r);
    else
        h = visible * m_model->block().rowHeight;
    setFixedHeight(horizontalHeader()->sizeHint().height() + h + 4);
}

QWidget* RowListView::openEditor(int row, int column)
{
    // Returns the editor that edit() placed at the index, or null when the cell is not editable.
    const QModelIndex index = m_model->index(row, column);
    if (!(m_model->flags(index) & Qt::ItemIsEditable))
        return nullptr;
    setCurrentIndex(index);
    edit(index);
    return indexWidget(index);
}

void RowListView::cellClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Symbol cells act on a click. Other non-plain cells open their editor on one click, while
    // plain ones wait for a double click. Columns that take no input reach openEditor too, which
    // returns without an editor because they are not editable.
    const RowColumn::Kind kind = m_model->column(index.column()).kind;
    if (isSymbol(kind)) {
        // The rows are read again by the removal or the action; let the click finish first.
        const int row = index.row();
        QMetaObject::invokeMethod(
            this,
            [this, row, kind] {
                if (kind == RowColumn::Kind::Delete)
                    m_model->removeRow(row);
                else
                    m_model->act(row);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!m_model->column(index.column()).plain)
        openEditor(index.row(), index.column());
}

}  // namespace cx::ui
