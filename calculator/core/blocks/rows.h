#pragma once
// An editable list of rows drawn as one table: the Gastos fixture rows, the meter's uses. The
// module says what its columns are and how a row reads and is edited; the view draws every cell
// and creates an editor only for the cell being edited, so a list of thousands of rows costs
// bytes per row, not widgets.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "calculator/core/option.h"
#include "common/tone.h"

namespace cx {

class Calculadora;

struct RowColumn {
    enum class Kind {
        Choice,  // one of `RowListBlock::options`; the cell holds the option's value
        Number,  // typed text, right-aligned
        Text,    // typed text (a name), left-aligned
        Fixed,   // computed by the module, read only
        Delete,  // "✕": removes the row
        Action,  // a symbol the cell reads (e.g. "↺"); a click runs `RowListBlock::act`
    };
    std::string title;
    Kind kind = Kind::Fixed;
    int width = 0;  // px; 0 stretches the column
    enum class Align { Left, Center, Right };
    Align align = Align::Left;
    std::string editorName;  // object name of the cell's editor: editorName + "-" + row
    bool plain = false;      // a number drawn as text (a reference table), not as an input box
};

struct RowListBlock {
    std::string name;                 // object name of the table
    std::vector<std::string> topics;  // notifications after which the rows are read again
    std::vector<RowColumn> columns;
    std::string deleteTip;  // tooltip of "✕"
    std::function<std::size_t(const Calculadora&)> count;
    // What a cell shows: the value of a choice, the text of the others.
    std::function<std::string(const Calculadora&, std::size_t row, std::size_t col)> cell;
    // The options of a choice column (group headings included as their `group`).
    std::function<std::vector<Option>(const Calculadora&, std::size_t col)> options;
    // An edited cell: the handler refuses, recomputes and saves as the module's rules say.
    std::function<void(Calculadora&, std::size_t row, std::size_t col, const std::string& text)> edit;
    std::function<void(Calculadora&, std::size_t row)> remove;
    // Optional: the action of an Action column, a cell's tooltip (empty for none), a tint of the
    // whole row (e.g. values changed by the user) and the lines of text a row holds.
    std::function<void(Calculadora&, std::size_t row)> act;
    std::function<std::string(const Calculadora&, std::size_t row, std::size_t col)> tip;
    std::function<Tone(const Calculadora&, std::size_t row)> tint;
    std::function<int(const Calculadora&, std::size_t row)> lines;
    // Optional: the tone of a cell's text (a verdict in green or red); Normal for the usual text.
    std::function<Tone(const Calculadora&, std::size_t row, std::size_t col)> tone;
    int rowHeight = 40;       // px of a one-line row
    int maxVisibleRows = 15;  // beyond this the table scrolls inside the panel; 0: never
};

}  // namespace cx
