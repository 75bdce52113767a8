/*
 * Implements the section builder. Each method appends one block of its kind to the section under
 * construction and fills only the members that kind is read through. Each method returns the
 * builder, so a module writes a section as one chain of calls and ends with build(), which moves
 * the section out. tonoDeCelda sits beside it and gives a table cell's tone from its text, so
 * every renderer colours cells the same way.
 */
#include "document.h"

namespace cx::report {

// The returned reference points into the blocks vector. Each caller fills the block before it adds
// another, because a later emplace_back may move the elements.
Block& SectionBuilder::add(Block::Kind kind)
{
    Block& b = m_section.blocks.emplace_back();
    b.kind = kind;
    return b;
}

SectionBuilder& SectionBuilder::heading(std::string title, std::string subtitle)
{
    Block& b = add(Block::Kind::Heading);
    b.title = std::move(title);
    b.subtitle = std::move(subtitle);
    return *this;
}

SectionBuilder& SectionBuilder::h1(std::string title)
{
    add(Block::Kind::H1).title = std::move(title);
    return *this;
}

SectionBuilder& SectionBuilder::h2(std::string title)
{
    add(Block::Kind::H2).title = std::move(title);
    return *this;
}

SectionBuilder& SectionBuilder::kv(std::vector<KeyValue> pairs)
{
    // Missing values become "—" before the pairs are stored, so no renderer has to handle an empty
    // value. A value of one space is not empty and is kept as it is.
    for (KeyValue& p : pairs)
        if (p.value.empty())
            p.value = "—";
    add(Block::Kind::KeyValues).pairs = std::move(pairs);
    return *this;
}

SectionBuilder& SectionBuilder::tiles(std::vector<Tile> tiles)
{
    add(Block::Kind::Tiles).tiles = std::move(tiles);
    return *this;
}

SectionBuilder& SectionBuilder::table(
    std::vector<std::string> columns, std::vector<std::vector<std::string>> rows, std::vector<int> computed)
{
    Block& b = add(Block::Kind::Table);
    b.columns = std::move(columns);
    b.rows = std::move(rows);
    b.computed = std::move(computed);
    return *this;
}

SectionBuilder& SectionBuilder::badge(bool pass, std::string passText, std::string failText)
{
    Block& b = add(Block::Kind::Badge);
    b.pass = pass;
    // Each text falls back to its default on its own. badge(false, "Sí") keeps "Sí" for a pass and
    // still shows "✗ NO CUMPLE" for the fail.
    b.passText = passText.empty() ? "✓ CUMPLE" : std::move(passText);
    b.failText = failText.empty() ? "✗ NO CUMPLE" : std::move(failText);
    return *this;
}

SectionBuilder& SectionBuilder::catalogNote(std::string maker, std::string link, std::string label)
{
    Block& b = add(Block::Kind::CatalogNote);
    b.maker = std::move(maker);
    b.link = std::move(link);
    b.label = std::move(label);
    return *this;
}

SectionBuilder& SectionBuilder::line(std::string text, Tone tone)
{
    Block& b = add(Block::Kind::Line);
    b.text = std::move(text);
    b.tone = tone;
    return *this;
}

SectionBuilder& SectionBuilder::band(std::string caption, std::string value)
{
    Block& b = add(Block::Kind::Band);
    // A band has no members of its own. The caption goes to title and the value to text, the same
    // members Heading and Line use.
    b.title = std::move(caption);
    b.text = std::move(value);
    return *this;
}

SectionBuilder& SectionBuilder::verdict(
    std::string caption, std::string value, std::string text, std::string note, bool pass, std::optional<Tone> tone)
{
    Block& b = add(Block::Kind::Verdict);
    b.title = std::move(caption);
    b.text = std::move(value);
    // The verdict spreads its four strings over title, text, label and note. Label and note are
    // shared with CatalogNote and Formula.
    b.label = std::move(text);
    b.note = std::move(note);
    b.pass = pass;
    // A given tone always wins; otherwise the pass flag picks the colour. For example, pass = true
    // with Tone::Amber draws amber, and pass = false with no tone draws red.
    b.tone = tone ? *tone : pass ? Tone::Green : Tone::Red;
    return *this;
}

SectionBuilder& SectionBuilder::formula(std::string base, std::string exponent, std::string after, std::string bold)
{
    Block& b = add(Block::Kind::Formula);
    b.text = std::move(base);
    // The exponent is stored in note and drawn raised between text and after.
    b.note = std::move(exponent);
    b.after = std::move(after);
    b.bold = std::move(bold);
    return *this;
}

SectionBuilder& SectionBuilder::spacer()
{
    add(Block::Kind::Spacer);
    return *this;
}

SectionBuilder& SectionBuilder::pageBreakAfter(bool on)
{
    // This only sets the section's flag and adds no PageBreak block; the export that honours the
    // flag is the one that inserts the break.
    m_section.pageBreakAfter = on;
    return *this;
}

Tone tonoDeCelda(const std::string& s)
{
    // The checks run in order, pass first, so a cell holding both "✓" and "Falta" is green. "OK",
    // "Cumple", "Revisar" and "NO" must be the whole cell, so "NORTE" stays Normal, while "✓", "✗"
    // and "Falta" count anywhere in the text.
    if (s.find("✓") != std::string::npos || s == "OK" || s == "Cumple")
        return Tone::Green;
    if (s == "Revisar")
        return Tone::Amber;
    if (s.find("✗") != std::string::npos || s.find("Falta") != std::string::npos || s == "NO")
        return Tone::Red;
    return Tone::Normal;
}

}  // namespace cx::report
