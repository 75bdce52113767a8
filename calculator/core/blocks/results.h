#pragma once
// A table of computed results: a few rows the module builds from its last calculation, each
// cell with its tone, a row the design adopts tinted. Read again after the module's
// notifications; drawn as tall as its rows.
#include <functional>
#include <string>
#include <vector>

#include "common/tone.h"

namespace cx {

class Calculadora;

struct ResultCell {
    std::string text;
    Tone tone = Tone::Normal;  // Green / Red for a verdict, Grey for a note
    bool bold = false;
};

struct ResultRow {
    std::vector<ResultCell> cells;
    // Green: a choice that complies; Amber: the design point. The whole row is tinted and, for
    // the design point, set in bold.
    Tone highlight = Tone::Normal;
};

struct ResultColumn {
    std::string title;
    bool numeric = false;  // right-aligned
};

struct ResultTableBlock {
    std::string name;  // object name of the table
    std::vector<ResultColumn> columns;
    std::vector<std::string> topics;  // notifications after which the rows are read again
    int rowHeight = 34;
    std::string empty;  // shown across the table while there are no rows; nothing when empty
    std::function<std::vector<ResultRow>(Calculadora&)> rows;
};

}  // namespace cx
