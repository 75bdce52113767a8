#pragma once
// A module's form declared as data. One generic builder in calculator/ui turns it into
// widgets whose objectName is the field id; custom widgets only where a block names a kind.
#include <functional>
#include <map>
#include <string>
#include <vector>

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

struct Option {
    std::string value;
    std::string text;
    std::string group;  // heading the option sits under, empty for none
};

struct FieldDecl {
    std::string id;
    std::string label;  // caption of a result box or label of an input
    FieldKind kind = FieldKind::Number;
    std::string unit;
    std::string initial;  // "—" for results
    std::string hint;
    std::string placeholder;
    double step = 0;
    double min = -1e300;
    int maxLength = 0;
    std::vector<Option> options;
    bool hidden = false;  // starts hidden
    std::string captionField;  // result box whose caption is the text of another field
};

struct ButtonDecl {
    std::string text;
    std::string title;
    std::string action;  // key into ModuleDecl::actions
    bool primary = false;
    std::string textField;  // when set, the button reads the text of this field
};

struct BlockDecl {
    enum class Kind { Banner, Card, Custom, Notice };
    Kind kind = Kind::Card;
    std::string id;  // optional; when declared as a field, its visibility shows or hides the block
    std::string title;
    std::string hint;
    std::string marker;  // emoji or colour marker shown before the title
    std::vector<FieldDecl> fields;
    std::vector<ButtonDecl> buttons;
    std::string custom;  // kind of custom widget for Kind::Custom
    std::vector<BlockDecl> children;
    int columns = 0;  // fields per row in a card; 0 = as many as fit
    bool hidden = false;  // the block starts hidden (its id must be set)
};

// A reference-diagram overlay: title, calculation scheme and the governing rules.
struct DiagramDecl {
    std::string id;
    std::string title;
    std::string scheme;
    std::string note;
};

struct ToolbarDecl {
    bool diagram = false;  // "📐 Ver diagrama"
    std::string diagramId;
    bool limpiar = false;  // "🗑 Limpiar"
    bool calcular = false; // "⚡ Calcular" bound to ModuleDecl::calcular
};

struct ModuleDecl {
    std::string key;
    std::string category;
    std::string navText;
    std::string panelTitle;
    std::string shortName;
    std::string tutorialPage;  // page name or full address; empty when the module has none
    bool available = false;    // false: the panel shows its title and a notice only
    bool headingCard = false;  // the title is a heading card, no toolbar
    ToolbarDecl toolbar;
    std::vector<BlockDecl> blocks;
    std::vector<DiagramDecl> diagrams;
    Handler calcular;
    Handler entry;  // entry work when the panel is shown
    Handler clear;  // reset of "🗑 Limpiar"
    std::map<std::string, Handler> actions;
    // Work that typing into a field triggers (field id → handler).
    std::map<std::string, Handler> onInput;
};

// Every field id a module declares, in order, nested blocks included.
void collectFields(const std::vector<BlockDecl>& blocks, std::vector<const FieldDecl*>& out);

} // namespace cx
