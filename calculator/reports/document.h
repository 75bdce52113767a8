#pragma once
// The report document model: what a module contributes to the printed, previewed and Word
// reports, as plain blocks. Each module declares a function that reads what its fields show
// and returns its sections; the renderers (print, preview, Word, spreadsheet) only draw blocks.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/tone.h"

namespace cx {
class Calculadora;
}

namespace cx::report {

// The document a section is built for; a module may word or trim its sections per document.
enum class Target { Print, Preview, Word };

using cx::Tone;  // colour role of a tile, band or line; the renderer maps it to its palette

struct KeyValue {
    std::string label;
    std::string value;  // "—" when missing
};

struct Tile {
    std::string label;
    std::string value;
    std::string unit;
    Tone tone = Tone::Normal;
};

struct Block {
    enum class Kind {
        Heading,      // H: title and optional subtitle, kept on one page with what follows
        H1,           // section title (preview and Word)
        H2,           // sub-title
        KeyValues,    // KV: label/value rows
        Tiles,        // RES: result tiles
        Table,        // TBL: columns, rows and the computed columns
        Badge,        // verdict pill
        CatalogNote,  // CATNOTA: "📦 Catálogo recomendado: …"
        Line,         // a line of text (empty-state lines in grey, summary lines)
        Band,         // a dark band: caption and a large value
        Verdict,      // a large verdict box: caption, value, text, note, green or red
        Formula,      // a formula line: text with a raised exponent
        Spacer,       // SP
        PageBreak,    // only in the complete export, after the sections that ask for it
    };
    Kind kind = Kind::Line;
    std::string title;     // Heading, H1, H2, Band and Verdict caption
    std::string subtitle;  // Heading
    std::vector<KeyValue> pairs;
    std::vector<Tile> tiles;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> computed;  // positions of the computed columns
    bool pass = false;          // Badge, Verdict
    std::string passText;       // Badge: defaults "✓ CUMPLE" / "✗ NO CUMPLE" when empty
    std::string failText;
    std::string maker, link, label;  // CatalogNote
    std::string text;                // Line, Band value, Verdict value, Formula base
    std::string note;                // Verdict note, Formula exponent
    std::string after;               // Formula: text after the exponent
    std::string bold;                // Formula: the result after `after`, in bold
    Tone tone = Tone::Normal;
};

// One module's contribution: its key (the export selection and inclusion rule use it) and blocks.
struct Section {
    std::string key;
    std::vector<Block> blocks;
    bool pageBreakAfter = false;  // honoured in the complete export only
};

// What a module declares: its sections for a document, read from what its fields show.
using SectionsFn = std::function<std::vector<Section>(const Calculadora&, Target)>;

// Builds a section block by block, in the order the module writes them.
class SectionBuilder {
public:
    explicit SectionBuilder(std::string key) { m_section.key = std::move(key); }

    SectionBuilder& heading(std::string title, std::string subtitle = "");
    SectionBuilder& h1(std::string title);
    SectionBuilder& h2(std::string title);
    SectionBuilder& kv(std::vector<KeyValue> pairs);
    SectionBuilder& tiles(std::vector<Tile> tiles);
    SectionBuilder& table(
        std::vector<std::string> columns, std::vector<std::vector<std::string>> rows, std::vector<int> computed = {});
    SectionBuilder& badge(bool pass, std::string passText = "", std::string failText = "");
    SectionBuilder& catalogNote(std::string maker, std::string link, std::string label);
    SectionBuilder& line(std::string text, Tone tone = Tone::Normal);
    SectionBuilder& band(std::string caption, std::string value);
    // The box is green when it passes, red otherwise, unless a tone is given (amber for a pass
    // within its margin).
    SectionBuilder& verdict(std::string caption, std::string value, std::string text, std::string note, bool pass,
        std::optional<Tone> tone = std::nullopt);
    SectionBuilder& formula(std::string base, std::string exponent, std::string after, std::string bold = "");
    SectionBuilder& spacer();
    SectionBuilder& pageBreakAfter(bool on = true);

    Section build() { return std::move(m_section); }
    const Section& section() const { return m_section; }

private:
    Block& add(Block::Kind kind);
    Section m_section;
};

// A table cell's colour by what it says, the same in every document: "✓" or exactly "OK" or
// "Cumple" passes; exactly "Revisar" asks for a look; "✗", "Falta" or exactly "NO" fails. A word
// inside a name ("NORTE", "TOKIO") says nothing.
Tone tonoDeCelda(const std::string& texto);

// Empty-state lines, in grey.
inline constexpr const char* SIN_DATOS_INGRESADOS = "Sin datos ingresados.";
inline constexpr const char* SIN_TRAMOS = "Sin tramos ingresados.";
inline constexpr const char* SIN_DATOS_CALCULADOS = "Sin datos calculados.";

}  // namespace cx::report
