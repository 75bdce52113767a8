#pragma once
// A module declared as data: its form (typed blocks), its handlers and its report sections.
// One generic builder in calculator/ui turns the form into widgets whose objectName is the
// field id; a truly custom widget only where a block names a registered kind.
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "calculator/core/blocks/catalog.h"
#include "calculator/core/blocks/message.h"
#include "calculator/core/blocks/results.h"
#include "calculator/core/blocks/rows.h"
#include "calculator/core/blocks/widget.h"
#include "calculator/core/option.h"
#include "calculator/reports/document.h"

namespace cx {

class Calculadora;
using Handler = std::function<void(Calculadora&)>;

enum class FieldKind {
    Number,  // typed number (text kept as typed)
    Text,    // typed text
    Choice,  // one of the options
    Result,  // result box: caption, value text, unit, compliance colour
    Line,    // a line of text written by the module (messages, notes)
};

struct FieldDecl {
    std::string id;
    std::string label;  // caption of a result box or label of an input
    FieldKind kind = FieldKind::Number;
    std::string unit;
    std::string initial;  // results: "—" when empty, else a fixed text
    std::string hint;
    std::string placeholder;
    double step = 0;
    double min = -1e300;
    int maxLength = 0;
    std::vector<Option> options;
    bool hidden = false;       // starts hidden
    std::string captionField;  // result box whose caption is the text of another field
};

struct ButtonDecl {
    std::string text;
    std::string title;
    std::string action;  // key into ModuleDecl::actions
    bool primary = false;
    std::string textField;  // when set, the button reads the text of this field
};

// What a typed block draws; std::monostate for the plain kinds (banner, card, notice).
using BlockContent = std::variant<std::monostate, MessageBlock, LegendBlock, RefTableBlock, ResultTableBlock,
    RowListBlock, CatalogBlock, WidgetBlock>;

struct BlockDecl {
    // Tabs: a sub-tab bar whose `children` are its pages (see `subTabs`).
    enum class Kind { Banner, Card, Notice, Typed, Tabs };
    Kind kind = Kind::Card;
    std::string id;  // optional; when declared as a field, its visibility shows or hides the block
    std::string title;
    std::string hint;
    std::string marker;  // emoji or colour marker shown before the title
    std::vector<FieldDecl> fields;
    std::vector<ButtonDecl> buttons;
    BlockContent content;  // Kind::Typed
    std::vector<BlockDecl> children;
    int columns = 0;      // fields per row in a card; 0 = as many as fit
    bool hidden = false;  // the block starts hidden (its id must be set)
    std::string key;      // a sub-tab page: the value of the bar's field that shows it
};

// One page of a sub-tab bar: its key, the tab's text and the page's blocks.
struct SubTabDecl {
    std::string key;
    std::string label;
    std::vector<BlockDecl> blocks;
};

// A sub-tab bar with its pages. The hidden choice field `fieldId` holds the key of the page shown
// (initially the first tab's): setting its text shows that page, and a click on a tab types it, so
// the module's `onInput[fieldId]` runs. Every page's fields are declared, shown or not.
BlockDecl subTabs(std::string fieldId, std::vector<SubTabDecl> tabs);

// A typed block with the fields it declares (a message declares its field and "{id}-em").
BlockDecl typedBlock(BlockContent content, std::vector<FieldDecl> fields = {});

// A reference-diagram overlay: title, calculation scheme and the governing rules.
struct DiagramDecl {
    std::string id;
    std::string title;
    std::string scheme;  // the drawing, an SVG text (`diagramas::dibujo`), exported as DXF as drawn
    std::string note;
};

struct ToolbarDecl {
    bool diagram = false;  // "📐 Ver diagrama"
    std::string diagramId;
    bool limpiar = false;                     // "🗑 Limpiar"
    bool calcular = false;                    // "⚡ Calcular" bound to ModuleDecl::calcular
    std::string calcularText = "⚡ Calcular";  // its text ("⚡ Calcular todo" for a panel of sub-tabs)
    bool excel = false;                       // "📊 Excel": the module's spreadsheet
    bool pdf = false;                         // "📄 PDF": the module's own print document
    bool word = false;                        // "📝 Word": the module's Word report
};

struct ModuleDecl {
    std::string key;
    std::string category;
    std::string navText;
    std::string panelTitle;
    std::string shortName;
    std::string tutorialPage;          // page name or full address; empty when the module has none
    bool available = false;            // false: the panel shows its title and a notice only
    bool headingCard = false;          // the title is a heading card, no toolbar
    bool referenciaDiametros = false;  // the panel shows the reference table of inner diameters
    ToolbarDecl toolbar;
    std::vector<BlockDecl> blocks;
    std::vector<DiagramDecl> diagrams;
    Handler calcular;
    Handler entry;  // entry work when the panel is shown
    Handler clear;  // reset of "🗑 Limpiar"
    // A country switch computes again every module whose rules follow the country and that had
    // computed (`computedField` shows a result; empty: it always has), in the order of the module
    // list, so each runs after the modules it reads. `refresh` does it; `calcular` when empty.
    bool followsCountry = false;
    std::string computedField;
    Handler refresh;
    std::map<std::string, Handler> actions;
    // Work that typing into a field triggers (field id → handler).
    std::map<std::string, Handler> onInput;
    // Its sections of the report documents, read from what its fields show; empty for none.
    report::SectionsFn report;
};

// Every field id a module declares, in order, nested blocks included.
void collectFields(const std::vector<BlockDecl>& blocks, std::vector<const FieldDecl*>& out);

}  // namespace cx
