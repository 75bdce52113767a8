#pragma once
// A makers' catalog filtered by the module's own filter fields: a coloured mark per maker, the
// product's figures, a compatibility verdict against the design, an optional link column, and
// the technical sheet of the product the user clicked. The module says what the rows and the
// sheet are; the view draws them without a widget per row.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/tone.h"

namespace cx {

class Calculadora;

struct CatalogCell {
    std::string text;
    Tone tone = Tone::Normal;  // Green / Red for a verdict, Grey for "Calcule primero"
    bool bold = false;
    bool operator==(const CatalogCell&) const = default;
};

struct CatalogRow {
    std::size_t index = 0;  // the product's place in the module's catalog
    std::string maker;      // drawn as a coloured mark in the first column
    std::vector<CatalogCell> cells;
    std::string web;  // the link column's address, empty for none
    bool highlighted = false;
    bool operator==(const CatalogRow&) const = default;
};

struct CatalogSheet {
    std::string title;
    std::vector<std::pair<std::string, std::string>> lines;  // label, value
    std::string notes;
    std::string web;
    // Verification against the design point: criterion, result, passes.
    std::vector<std::tuple<std::string, std::string, bool>> checks;
    std::string verdict;
    bool verdictOk = false;
};

struct CatalogBlock {
    std::string name;  // object name of the table
    std::vector<std::string> columns;
    bool webColumn = false;         // the last column links to the maker's page
    std::string webText = "📄 Web";  // what a link of that column reads
    std::string webTip;             // its tooltip; the address when empty
    std::string topic;              // notification after which the rows are read again
    std::string empty;              // shown when no product passes the filters
    std::vector<int> flexible;      // text columns that wrap when the table is wider than the card
    int verdict = -1;               // the compatibility column, kept at its width
    // The rows and the sheet only read (some modules keep their last calculation in a state the
    // calculator creates on first use, hence the plain reference).
    std::function<std::vector<CatalogRow>(Calculadora&)> rows;
    std::function<void(Calculadora&, std::size_t index)> select;  // none: rows cannot be chosen
    std::function<std::optional<CatalogSheet>(Calculadora&)> sheet;
};

}  // namespace cx
