#pragma once
// Typed blocks of a panel that show what a module wrote: a message box, the legend of the
// compliance levels and a fixed reference table.
#include <string>
#include <vector>

namespace cx {

// A message written by a module into `field`: coloured by the field's level, the words listed in
// the companion field "{field}-em" (one per line) in bold, an optional title over it and a note
// under it. Hidden while the field is hidden or empty.
struct MessageBlock {
    std::string field;
    std::string title;
    std::string note;
};

// The legend of the compliance levels ("En norma", "Al límite", "Fuera de norma").
struct LegendBlock {};

// A fixed reference table: column headings and rows of texts. `name` is the table's object name.
struct RefTableBlock {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

}  // namespace cx
