// The editor's working copy and the board's texts.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "organizer/editor.h"

namespace cx::organizer {
namespace {

// Walks the sample projects built from the clock and returns the one whose id matches; when no id
// matches it returns an empty Proyecto, so a wrong id shows up later as failed expectations rather
// than here.
Proyecto seed(const Clock& clock, const char* id)
{
    for (const Proyecto& p : proyectosDeMuestra(clock))
        if (idDe(p) == id)
            return p;
    return {};
}

TEST(Editor, OnlyAStateChangeAddsExactlyOneHistoryEntryWithMyName)
{
    test::FakeClock clock;
    // seed-1 starts with one history entry, which is why the first save holds two entries and the
    // reverted save holds one.
    EditorProyecto ed(seed(clock, "seed-1"));  // "En diseño"
    EXPECT_FALSE(ed.hayCambios());
    ed.poner("estado", "Aprobado");
    EXPECT_TRUE(ed.hayCambios());
    // paraGuardar returns a result with ok() and value() on success and error() on refusal; the
    // new entry sits at index 0, so history is newest first, and it carries the author passed in.
    const auto p = ed.paraGuardar("Ana Soto", clock.now);
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.value()["historial"].size(), 2u);
    EXPECT_EQ(p.value()["historial"][0]["texto"], "Estado → Aprobado");
    EXPECT_EQ(p.value()["historial"][0]["autor"], "Ana Soto");

    // The comparison is against the record the editor was opened with, so the earlier paraGuardar
    // call does not move that baseline and going back to the old state adds no entry.
    ed.poner("estado", "En diseño");  // back to where it was: no entry
    EXPECT_EQ(ed.paraGuardar("Ana Soto", clock.now).value()["historial"].size(), 1u);
    ed.poner("nombre", "   ");
    // A name made only of spaces counts as empty, so saving is refused with MSG_SIN_NOMBRE.
    EXPECT_EQ(ed.paraGuardar("Ana Soto", clock.now).error(), MSG_SIN_NOMBRE);
}

TEST(Editor, ChecklistAndLinkedFiles)
{
    test::FakeClock clock;
    EditorProyecto ed(seed(clock, "seed-1"));
    // The count reads done over total; seed-1 has three items, one of them done.
    EXPECT_EQ(ed.conteoChecklist(), "(1/3)");
    EXPECT_FALSE(ed.agregarItem("    "));  // Enter with only spaces adds nothing
    // The text is trimmed before it is appended at the end, here at index 3.
    EXPECT_TRUE(ed.agregarItem("  Factibilidad  "));
    EXPECT_EQ(ed.copia()["checklist"][3]["texto"], "Factibilidad");
    // Toggling item 3 gives 2 of 4; removing item 0 then leaves 1 of 3, so item 0 was a done one.
    ed.alternarItem(3);
    EXPECT_EQ(ed.conteoChecklist(), "(2/4)");
    ed.quitarItem(0);
    EXPECT_EQ(ed.conteoChecklist(), "(1/3)");

    EXPECT_TRUE(ed.vincularArchivo("/home/ana/proyectos/casa.json"));
    // vincularArchivo returns false when the path is already linked, and the list keeps a single
    // entry.
    EXPECT_FALSE(ed.vincularArchivo("/home/ana/proyectos/casa.json"));  // linked twice: one entry
    EXPECT_EQ(ed.copia()["archivos"].size(), 1u);

    // A fixed seed gives the same random task ids on every run.
    std::mt19937_64 rnd(5);
    // agregarTarea returns the new task inside the working copy, so setting estado here changes
    // the copy; conteoTareas counts the tasks whose estado is "hecha".
    ed.agregarTarea(clock.now, rnd)["estado"] = "hecha";
    ed.agregarTarea(clock.now, rnd);
    EXPECT_EQ(ed.conteoTareas(), "(1/2)");
    ed.ponerEnTarea(1, "responsableId", "m_ana");
    ed.ponerEnTarea(1, "estado", "hecha");
    EXPECT_EQ(ed.copia()["tareas"][1]["responsableId"], "m_ana");
    EXPECT_EQ(ed.conteoTareas(), "(2/2)");
    ed.ponerEnTarea(1, "responsableId", "");  // "Sin asignar" removes the assignee
    EXPECT_FALSE(ed.copia()["tareas"][1].contains("responsableId"));
    ed.ponerEnTarea(7, "texto", "fuera de la lista");  // no such task: nothing changes
    EXPECT_EQ(ed.copia()["tareas"].size(), 2u);
}

TEST(Editor, TextsOfTheDialog)
{
    // nombreArchivo keeps what follows the last slash or backslash; a bare name comes back
    // unchanged.
    const std::pair<const char*, const char*> archivos[] = {{"/home/ana/p/casa.json", "casa.json"},
        {"C:\\Proyectos\\Loteo\\red.json", "red.json"}, {"suelto.json", "suelto.json"}};
    for (const auto& [ruta, nombre] : archivos)
        EXPECT_EQ(nombreArchivo(ruta), nombre);
    EXPECT_EQ(preguntaEliminar({{"nombre", "Casa Sur"}}), "¿Eliminar \"Casa Sur\"?");
    // An empty name falls back to the generic question.
    EXPECT_EQ(preguntaEliminar({{"nombre", ""}}), "¿Eliminar este proyecto?");
    EXPECT_EQ(mensajeNoGuardado("Disco lleno"),
        "No se pudo guardar el proyecto.\n\nDisco lleno\n\nSi usa una carpeta compartida para los datos, revise que "
        "exista y tenga permiso de escritura (Proyectos → Equipo).");
    // The message names the file and the folder it was in, including the folder's trailing slash.
    EXPECT_NE(mensajeArchivoFaltante("/home/ana/p/casa.json").find("«casa.json» ya no existe en /home/ana/p/"),
        std::string::npos);
}

TEST(Tablero, DateChipAndColumns)
{
    test::FakeClock clock;
    // dias is the delivery date's offset from today, with nullopt for no date; chip and rojo are
    // the expected chip text and overdue flag.
    struct Caso {
        std::optional<int> dias;
        const char* estado;
        std::string chip;
        bool rojo;
    } casos[] = {
        {std::nullopt, "En diseño", "sin fecha", false},
        {3, "En diseño", fechaCorta(fechaHoyMas(clock, 3)) + " (3d)", false},
        {-1, "En diseño", fechaCorta(fechaHoyMas(clock, -1)) + " (-1d)", true},
        {-1, "Aprobado", fechaCorta(fechaHoyMas(clock, -1)) + " (-1d)", false},
        {-1, "Entregado", fechaCorta(fechaHoyMas(clock, -1)) + " (-1d)", false},
    };
    for (const Caso& c : casos) {
        Proyecto p = {{"id", "p"}, {"estado", c.estado}};
        if (c.dias)
            p["fechaEntrega"] = fechaHoyMas(clock, *c.dias);
        // A date one day past is overdue only in the En diseño case; Aprobado and Entregado with
        // the same date are not, and a record with no date shows "sin fecha" and is never overdue.
        EXPECT_EQ(chipFecha(p, clock), c.chip);
        EXPECT_EQ(vencido(p, clock), c.rojo) << c.chip;
    }
    // columnas returns seven columns; for the sample projects the first is empty and the last
    // starts with seed-4.
    const auto cols = columnas(proyectosDeMuestra(clock));
    ASSERT_EQ(cols.size(), 7u);
    EXPECT_EQ(cols[1].size(), 1u);  // En diseño
    EXPECT_EQ(cols[0].size(), 0u);
    EXPECT_EQ(idDe(cols[6][0]), "seed-4");

    // Only the presence that carries a project name gets "(en …)" after the name in the tooltip;
    // nombresDe just joins the names after the given prefix.
    std::vector<Presencia> ps = {
        {"a", "Ana", "", "", "seed-2", "Edificio Mirador Poniente", 0}, {"b", "Luis", "", "", "", "", 0}};
    EXPECT_EQ(tooltipEnLinea(ps), "En línea: Ana (en Edificio Mirador Poniente), Luis");
    EXPECT_EQ(nombresDe("Trabajando ahora: ", ps), "Trabajando ahora: Ana, Luis");
    // A count of one reads without a number; any other count is put in front of the text.
    EXPECT_EQ(textoTrabajando(1), "trabajando ahora");
    EXPECT_EQ(textoTrabajando(3), "3 trabajando");
}

}  // namespace
}  // namespace cx::organizer
