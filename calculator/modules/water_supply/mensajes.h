#pragma once
// Message boxes of the water-supply equipment panels: a text written by the module, coloured
// by its compliance level, with some words emphasised. The text in the field stays plain
// (reports read it back); the emphasised words live in the companion field "{id}-em", one per
// line, and only the view makes them bold.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::equipos {

// A message block that declares the message field (with its initial text) and its "{id}-em"
// companion, the title over the text and the note under it (both optional).
inline BlockDecl bloqueMensaje(const std::string& id, const std::string& inicial = "", const std::string& titulo = "",
    const std::string& nota = "")
{
    return typedBlock(MessageBlock{.field = id, .title = titulo, .note = nota},
        {FieldDecl{.id = id, .kind = FieldKind::Line, .initial = inicial},
            FieldDecl{.id = id + "-em", .kind = FieldKind::Line}});
}

// Writes a message, its level and its emphasised words, and shows it.
inline void escribirMensaje(Calculadora& calc, const std::string& id, const std::string& texto, Level nivel,
    const std::vector<std::string>& enfasis = {})
{
    FieldStore& fs = calc.fields();
    std::string em;
    for (const std::string& e : enfasis)
        em += (em.empty() ? "" : "\n") + e;
    fs.setText(id + "-em", em);
    fs.setLevel(id, nivel);
    fs.setText(id, texto);
    fs.setVisible(id, true);
}

inline void ocultarMensaje(Calculadora& calc, const std::string& id)
{
    calc.fields().setVisible(id, false);
}

// The legend of the compliance levels ("En norma", "Al límite", "Fuera de norma").
inline BlockDecl bloqueLeyenda()
{
    return typedBlock(LegendBlock{});
}

// Opens a maker's page in the system browser.
using cx::abrirWeb;

// A fixed reference table of a panel: column headings and rows of texts.
struct TablaRef {
    std::vector<std::string> columnas;
    std::vector<std::vector<std::string>> filas;
};

// The block that draws a reference table; `nombre` is the table's object name.
inline BlockDecl bloqueTablaRef(const std::string& nombre, const TablaRef& tabla)
{
    return typedBlock(RefTableBlock{.name = nombre, .columns = tabla.columnas, .rows = tabla.filas});
}

}  // namespace cx::equipos
