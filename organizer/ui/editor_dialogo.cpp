/*
 * Builds and runs the project editor: a dimmed overlay (a Capa) holding a fixed-width panel inside
 * a scroll area, with fields for one Proyecto's name, choices, dates, notes, checklist, tasks,
 * linked files and history. Every widget writes its edits straight into m_modelo, and each list
 * section is rebuilt from m_modelo.copia() whenever a row is added, removed or toggled. guardar
 * checks the dates, asks the model for a save-ready record and passes it with the model's base to
 * m_ctx.guardar. Closing, opening a linked file and deleting all go through m_ctx.preguntas:
 * deleting always asks, the others ask only when there are unsaved changes. Backdrop clicks and
 * Escape both route to pedirCerrar.
 */
#include "editor_dialogo.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <random>

#include "common/json_read.h"
#include "common/ui/symbols.h"
#include "common/ui/widgets.h"
#include "host/file_dialogs.h"
#include "organizer/equipo.h"
#include "organizer/fusion.h"
#include "piezas.h"

namespace cx::organizer {

using ui::qs;

namespace {

// Pixel width of the panel, which stays horizontally centered in the scroll body whatever the
// window size.
constexpr int ANCHO_EDITOR = 560;
// At most this many history entries are shown, taken from the start of the "historial" array.
constexpr int HISTORIAL_VISIBLE = 6;
// Cap handed to filaAvatares for the "Viendo ahora" row in the header.
constexpr int MAX_AVATARES_EDITOR = 4;
// Text of the first entry in every task's assignee combo; its item data is an empty string, so
// choosing it writes an empty responableId.
constexpr const char* SIN_ASIGNAR = "Sin asignar";
// "%1" is filled with etiquetaCampo of the first date field that fails the save-time check.
constexpr const char* MSG_FECHA_INVALIDA =
    "Revise la fecha de «%1»: escríbala como aaaa-mm-dd (por ejemplo 2026-03-15).";

// Plain text format keeps names typed by users from being read as markup; the object name selects
// the style sheet rule.
QLabel* etiqueta(const QString& t, const char* nombre, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    return l;
}

// Row delete button shared by the checklist, task and file rows; the tooltip says what the row's
// removal does.
QPushButton* quitar(QWidget* padre, const QString& ayuda)
{
    auto* b = ui::button("✕", padre);
    b->setObjectName("cxRowDelete");
    b->setToolTip(ayuda);
    return b;
}

// The panel takes its own clicks, so that only a click on the backdrop closes the editor.
class Panel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Accepting the press stops it from propagating to the body widget, whose event filter would
    // otherwise treat it as a backdrop click.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

// An empty date counts as valid, so optional dates may be left blank; any other text must be
// accepted by diaDeFecha.
bool fechaValida(const std::string& f)
{
    return f.empty() || diaDeFecha(f).has_value();
}

}  // namespace

// Trims spaces at both ends, then rewrites a ten-character day-first date into year-first form,
// e.g. " 15/03/2026 " becomes "2026-03-15". Anything else, including mixed separators such as
// "15-03/2026", comes back trimmed but otherwise unchanged, leaving fechaValida to judge it.
std::string normalizarFecha(const std::string& typed)
{
    std::string s = typed;
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    // dd-mm-aaaa or dd/mm/aaaa, as dates are written in Chile.
    if (s.size() == 10 && (s[2] == '-' || s[2] == '/') && s[5] == s[2]) {
        // "15-03-2026" gives substr(6,4) "2026", substr(3,2) "03", substr(0,2) "15"; the rewrite
        // is returned only if diaDeFecha accepts it, otherwise the trimmed text is returned as
        // typed.
        const std::string iso = s.substr(6, 4) + "-" + s.substr(3, 2) + "-" + s.substr(0, 2);
        if (diaDeFecha(iso))
            return iso;
    }
    return s;
}

// The record is moved into the model; the constructor builds every widget, shows the overlay on
// top, then takes keyboard focus.
EditorDialogo::EditorDialogo(Proyecto registro, ContextoEditor ctx, QWidget* ventana)
    : Capa(ventana), m_modelo(std::move(registro)), m_ctx(std::move(ctx))
{
    setObjectName("orgBackdrop");
    setAttribute(Qt::WA_StyledBackground, true);  // the dimmed backdrop, from the sheet
    // Strong focus plus the setFocus below lets the overlay itself receive Escape in keyPressEvent
    // even before any field is clicked.
    setFocusPolicy(Qt::StrongFocus);
    construir();
    mostrarEncima();
    setFocus(Qt::OtherFocusReason);
}

// Builds the whole form once. Nesting is overlay, scroll area, body, centered panel, one column.
// The order matters: each seccion call must fill its title and box pointers before the matching
// rehacer call uses them, and m_pildora must exist before rehacerPildora.
void EditorDialogo::construir()
{
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("orgEditorScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    exterior->addWidget(m_scroll);
    auto* cuerpo = new QWidget(m_scroll);
    cuerpo->setObjectName("orgEditorBody");
    cuerpo->setAutoFillBackground(false);
    // This filter on the body is what turns a left click outside the panel into a close request;
    // see eventFilter.
    cuerpo->installEventFilter(this);
    auto* centro = new QVBoxLayout(cuerpo);
    centro->setContentsMargins(16, 36, 16, 36);
    m_panel = new Panel(cuerpo);
    m_panel->setObjectName("orgEditor");
    m_panel->setFixedWidth(ANCHO_EDITOR);
    centro->addWidget(m_panel, 0, Qt::AlignHCenter | Qt::AlignTop);
    centro->addStretch(1);
    m_scroll->setWidget(cuerpo);

    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(24, 18, 24, 20);
    col->setSpacing(12);
    // Used here only to seed the name and notes fields; the field builders read the model
    // themselves.
    const Proyecto& p = m_modelo.copia();

    // 1. The state as a pill, who is viewing it, the close button.
    m_cabeza = new QHBoxLayout();
    m_cabeza->setSpacing(8);
    m_pildora = etiqueta({}, "orgPill", m_panel);
    m_cabeza->addWidget(m_pildora);
    m_cabeza->addStretch(1);
    auto* cerrarBoton = ui::button("✕", m_panel);
    cerrarBoton->setObjectName("orgCerrar");
    cerrarBoton->setToolTip("Cerrar");
    connect(cerrarBoton, &QPushButton::clicked, this, [this] { pedirCerrar(); });
    m_cabeza->addWidget(cerrarBoton);
    col->addLayout(m_cabeza);
    // Sets the pill's text and color from the project's current estado.
    rehacerPildora();

    // 2. The name.
    auto* nombre = new QLineEdit(qs(texto(p, "nombre")), m_panel);
    nombre->setObjectName("orgNombre");
    nombre->setPlaceholderText("Nombre del proyecto");
    connect(
        nombre, &QLineEdit::textEdited, this, [this](const QString& t) { m_modelo.poner("nombre", t.toStdString()); });
    col->addWidget(nombre);

    // 3. Three columns of fields.
    auto* grilla = new QGridLayout();
    grilla->setHorizontalSpacing(12);
    grilla->setVerticalSpacing(10);
    std::vector<std::string> tipos(TIPOS.begin(), TIPOS.end()), estados,
        prioridades(PRIORIDADES.begin(), PRIORIDADES.end());
    for (const Estado& e : ESTADOS)
        estados.emplace_back(e.nombre);
    // Seven fields plus a null slot, which the block below fills with the revision date field so
    // the grid loop gets eight widgets.
    QWidget* campos[] = {campoTexto("cliente", "Cliente", ""), campoTexto("ubicacion", "Ubicación", ""),
        campoEleccion("tipo", "Tipo", tipos), campoEleccion("estado", "Estado", estados),
        campoEleccion("prioridad", "Prioridad", prioridades),
        campoTexto("responsable", "Responsable", "Profesional a cargo"),
        campoTexto("revisor", "Revisor", "Empresa sanitaria / DOM"), nullptr};
    {
        auto* revision = new QWidget(m_panel);
        auto* l = new QVBoxLayout(revision);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(etiqueta("Revisión", "cxFieldLabel", revision));
        l->addWidget(campoFecha("fechaRevision"));
        campos[7] = revision;
    }
    // Eight fields fill a three-column grid row by row: i / 3 is the row, i % 3 the column, so
    // index 7 (Revisión) lands at row 2, column 1.
    for (int i = 0; i < 8; ++i)
        grilla->addWidget(campos[i], i / 3, i % 3);
    for (int c = 0; c < 3; ++c)
        grilla->setColumnStretch(c, 1);
    col->addLayout(grilla);

    // 4. Programmed and real dates.
    auto* fechas = new QGridLayout();
    fechas->setHorizontalSpacing(12);
    fechas->setVerticalSpacing(6);
    fechas->addWidget(etiqueta("Fechas", "orgDatesHead", m_panel), 0, 0);
    fechas->addWidget(etiqueta("📅 Programado", "orgDatesHead", m_panel), 0, 1);
    fechas->addWidget(etiqueta("✓ Real", "orgDatesHead", m_panel), 0, 2);
    fechas->addWidget(etiqueta("Inicio", "cxFieldLabel", m_panel), 1, 0);
    fechas->addWidget(campoFecha("fechaInicio"), 1, 1);
    fechas->addWidget(campoFecha("fechaInicioReal"), 1, 2);
    fechas->addWidget(etiqueta("Término", "cxFieldLabel", m_panel), 2, 0);
    fechas->addWidget(campoFecha("fechaEntrega"), 2, 1);
    fechas->addWidget(campoFecha("fechaTerminoReal"), 2, 2);
    fechas->setColumnStretch(1, 1);
    fechas->setColumnStretch(2, 1);
    col->addLayout(fechas);

    // 5. Notes.
    col->addWidget(etiqueta("Observaciones", "cxFieldLabel", m_panel));
    auto* obs = new QPlainTextEdit(qs(texto(p, "observaciones")), m_panel);
    obs->setObjectName("org-observaciones");
    obs->setFixedHeight(70);
    // The whole text is written back on every change.
    connect(obs, &QPlainTextEdit::textChanged, this,
        [this, obs] { m_modelo.poner("observaciones", obs->toPlainText().toStdString()); });
    col->addWidget(obs);

    // Each list section gets a one-pixel rule, a title label and an empty box, returned through
    // the caller's pointer references; the section's rehacer function later puts a fresh rows
    // widget into that box.
    auto seccion = [&](QLabel*& titulo, QVBoxLayout*& caja) {
        auto* regla = new QFrame(m_panel);
        regla->setObjectName("orgRule");
        regla->setFixedHeight(1);
        col->addWidget(regla);
        titulo = etiqueta({}, "orgSection", m_panel);
        col->addWidget(titulo);
        caja = new QVBoxLayout();
        caja->setContentsMargins(0, 0, 0, 0);
        col->addLayout(caja);
    };

    // 6. The checklist.
    seccion(m_tituloChecklist, m_cajaChecklist);
    auto* agregar = new QHBoxLayout();
    m_nuevoItem = new QLineEdit(m_panel);
    m_nuevoItem->setObjectName("orgNuevoItem");
    m_nuevoItem->setPlaceholderText("Agregar ítem…");
    auto* agregarItem = ui::button("Agregar", m_panel);
    agregarItem->setObjectName("orgAgregarItem");
    // The field is cleared and the rows rebuilt only when agregarItem reports success; otherwise
    // the typed text stays for the user to correct.
    auto alAgregar = [this] {
        if (m_modelo.agregarItem(m_nuevoItem->text().toStdString())) {
            m_nuevoItem->clear();
            rehacerChecklist();
        }
    };
    connect(m_nuevoItem, &QLineEdit::returnPressed, this, alAgregar);
    connect(agregarItem, &QPushButton::clicked, this, alAgregar);
    agregar->addWidget(m_nuevoItem, 1);
    agregar->addWidget(agregarItem);
    col->addLayout(agregar);
    rehacerChecklist();

    // 7. The team's tasks.
    seccion(m_tituloTareas, m_cajaTareas);
    auto* agregarTarea = ui::button("Agregar tarea", m_panel);
    agregarTarea->setObjectName("orgAgregarTarea");
    connect(agregarTarea, &QPushButton::clicked, this, [this] {
        // One generator, seeded once from random_device, is shared by every editor for the life of
        // the program; it goes to agregarTarea with the clock's current time.
        static std::mt19937_64 rnd{std::random_device{}()};
        m_modelo.agregarTarea(m_ctx.reloj->nowMs(), rnd);
        rehacerTareas();
    });
    col->addWidget(agregarTarea, 0, Qt::AlignLeft);
    // Without team members a task can only stay unassigned: the tip names where to add them.
    if (m_ctx.miembros.empty()) {
        auto* tip =
            new QLabel("Tip: agregue profesionales en la pestaña <b>Equipo</b> para poder asignarles tareas.", m_panel);
        tip->setObjectName("cxHint");
        tip->setTextFormat(Qt::RichText);
        tip->setWordWrap(true);
        col->addWidget(tip);
    }
    rehacerTareas();

    // 8. Linked calculation files.
    QLabel* tituloArchivos = nullptr;
    seccion(tituloArchivos, m_cajaArchivos);
    tituloArchivos->setText("Archivos de cálculo");
    auto* vincular = ui::button("Vincular archivo .json", m_panel);
    vincular->setObjectName("orgVincular");
    connect(vincular, &QPushButton::clicked, this, &EditorDialogo::vincularArchivo);
    col->addWidget(vincular, 0, Qt::AlignLeft);
    rehacerArchivos();

    // 9. History.
    QLabel* tituloHistorial = nullptr;
    seccion(tituloHistorial, m_cajaHistorial);
    tituloHistorial->setText("Historial");
    rehacerHistorial();

    // 10. The message of a refused save and the foot.
    m_mensaje = etiqueta({}, "cxError", m_panel);
    m_mensaje->setWordWrap(true);
    m_mensaje->hide();
    col->addWidget(m_mensaje);
    auto* pie = new QHBoxLayout();
    pie->setSpacing(8);
    auto* eliminarBoton = ui::button("Eliminar", m_panel);
    eliminarBoton->setObjectName("orgEliminar");
    // A project that has not been saved yet has nothing to delete, so the button is hidden.
    eliminarBoton->setVisible(!m_ctx.nuevo);
    connect(eliminarBoton, &QPushButton::clicked, this, &EditorDialogo::eliminar);
    pie->addWidget(eliminarBoton);
    auto* informeBoton = ui::button("Informe", m_panel);
    informeBoton->setObjectName("orgInformeProyecto");
    informeBoton->setToolTip("Vista previa del informe de este proyecto, con los valores tal como están aquí");
    connect(informeBoton, &QPushButton::clicked, this, &EditorDialogo::pedirInforme);
    pie->addWidget(informeBoton);
    pie->addStretch(1);
    auto* cancelar = ui::button("Cancelar", m_panel);
    cancelar->setObjectName("orgCancelar");
    connect(cancelar, &QPushButton::clicked, this, [this] { pedirCerrar(); });
    pie->addWidget(cancelar);
    auto* guardarBoton = ui::button("Guardar", m_panel, true);
    guardarBoton->setObjectName("orgGuardar");
    connect(guardarBoton, &QPushButton::clicked, this, &EditorDialogo::guardar);
    pie->addWidget(guardarBoton);
    col->addLayout(pie);
    // The buttons ocupado disables while a save or delete runs; the field editors are not in this
    // list and stay enabled.
    m_botones = {eliminarBoton, informeBoton, cancelar, guardarBoton, cerrarBoton};
}

// Builds a labelled line edit for one text field; only user edits (textEdited, not programmatic
// setText) write the whole text back under the field key, which is copied into the lambda.
QWidget* EditorDialogo::campoTexto(const char* campo, const char* rotulo, const char* ayuda)
{
    auto* w = new QWidget(m_panel);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(etiqueta(QString::fromUtf8(rotulo), "cxFieldLabel", w));
    auto* e = new QLineEdit(qs(texto(m_modelo.copia(), campo)), w);
    // Object names of the form "org-<campo>" identify each field's editor.
    e->setObjectName(QString("org-%1").arg(campo));
    e->setPlaceholderText(QString::fromUtf8(ayuda));
    connect(e, &QLineEdit::textEdited, this,
        [this, c = std::string(campo)](const QString& t) { m_modelo.poner(c, t.toStdString()); });
    l->addWidget(e);
    return w;
}

// Builds a labelled combo of the given options, set to the project's current value; every change
// writes the text back, and a change of estado also repaints the pill.
QWidget* EditorDialogo::campoEleccion(const char* campo, const char* rotulo, const std::vector<std::string>& opciones)
{
    auto* w = new QWidget(m_panel);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(etiqueta(QString::fromUtf8(rotulo), "cxFieldLabel", w));
    auto* c = new ui::SymbolComboBox(w);
    c->setObjectName(QString("org-%1").arg(campo));
    for (const std::string& o : opciones)
        c->addItem(qs(o));
    // A value a newer copy of the program wrote stays chosen, not replaced by the first option.
    const std::string actual = texto(m_modelo.copia(), campo);
    if (!actual.empty() && c->findText(qs(actual)) < 0)
        c->addItem(qs(actual));
    c->setCurrentText(qs(actual));
    // Connected only after the items and current value are set, so filling the combo writes
    // nothing to the model.
    connect(c, &QComboBox::currentTextChanged, this, [this, k = std::string(campo)](const QString& t) {
        m_modelo.poner(k, t.toStdString());
        if (k == "estado")
            rehacerPildora();
    });
    l->addWidget(c);
    return w;
}

// Date field whose model value is always normalized; the visible text is normalized when editing
// finishes, and the cxError property marks text that fails fechaValida.
QLineEdit* EditorDialogo::campoFecha(const char* campo)
{
    auto* e = new QLineEdit(qs(texto(m_modelo.copia(), campo)), m_panel);
    e->setObjectName(QString("org-%1").arg(campo));
    e->setPlaceholderText("aaaa-mm-dd");
    e->setToolTip("Fecha como aaaa-mm-dd (también se acepta dd-mm-aaaa)");
    auto marcar = [e] {
        e->setProperty("cxError", !fechaValida(normalizarFecha(e->text().toStdString())));
        // The unpolish/polish pair makes the style sheet re-read the cxError property; changing a
        // dynamic property alone does not restyle the widget.
        e->style()->unpolish(e);
        e->style()->polish(e);
    };
    connect(e, &QLineEdit::textEdited, this, [this, e, marcar, c = std::string(campo)] {
        // The model gets the normalized form on every keystroke, so typing "15/03/2026" stores
        // "2026-03-15" before the field text itself is rewritten.
        m_modelo.poner(c, normalizarFecha(e->text().toStdString()));
        marcar();
    });
    connect(e, &QLineEdit::editingFinished, this, [e, marcar] {
        const QString n = qs(normalizarFecha(e->text().toStdString()));
        // setText does not emit textEdited, so this rewrite writes nothing new to the model, which
        // already holds the normalized value.
        if (n != e->text())
            e->setText(n);
        marcar();
    });
    // guardar walks this map to refuse a save while any of these fields holds an invalid date.
    m_fechas[campo] = e;
    return e;
}

// Colors the pill with colorEstado of the state, shown as white bold text.
void EditorDialogo::rehacerPildora()
{
    const std::string estado = texto(m_modelo.copia(), "estado");
    m_pildora->setText(qs(estado));
    m_pildora->setStyleSheet(QString("QLabel { background: %1; color: white; border-radius: 10px; padding: 2px 10px; "
                                     "font-size: 12px; font-weight: 700; }")
                                 .arg(colorEstado(estado)));
}

// Rebuilds the "Viendo ahora" widget from scratch on each presence update; an empty list just
// removes it.
void EditorDialogo::setPresentes(const std::vector<Presencia>& enEste)
{
    if (m_viendo) {
        m_viendo->hide();
        m_viendo->deleteLater();
        m_viendo = nullptr;
    }
    if (enEste.empty())
        return;
    m_viendo = new QWidget(m_panel);
    auto* l = new QHBoxLayout(m_viendo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(etiqueta("Viendo ahora", "cxHint", m_viendo));
    l->addWidget(filaAvatares(enEste, MAX_AVATARES_EDITOR, 22, m_viendo));
    m_viendo->setToolTip(qs(nombresDe("Viendo ahora: ", enEste)));
    // Index 1 places it after the pill and before the stretch and close button.
    m_cabeza->insertWidget(1, m_viendo);
}

// Returns the layout of the new rows widget, added to the same box so the section keeps its place
// in the column; hide takes the old rows off screen at once because deleteLater waits for the
// event loop.
QVBoxLayout* EditorDialogo::nuevasFilas(QWidget*& filas, QVBoxLayout* caja)
{
    // The old rows go later: a row's own button may be what asked for the new ones.
    if (filas) {
        filas->hide();
        filas->deleteLater();
    }
    filas = new QWidget(m_panel);
    caja->addWidget(filas);
    auto* l = new QVBoxLayout(filas);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    return l;
}

void EditorDialogo::rehacerChecklist()
{
    // The title ends with the model's count text for the checklist.
    m_tituloChecklist->setText(qs("Checklist de antecedentes " + m_modelo.conteoChecklist()));
    QVBoxLayout* l = nuevasFilas(m_filasChecklist, m_cajaChecklist);
    const Json* items = memberOf(m_modelo.copia(), "checklist");
    // A missing or non-array checklist gives no rows. Each row's buttons capture index i, which
    // stays right because every toggle or removal rebuilds all rows and renumbers them.
    for (std::size_t i = 0; items && items->is_array() && i < items->size(); ++i) {
        const Json& it = (*items)[i];
        // Only the boolean true counts as done; a missing key or a non-object entry shows as
        // pending.
        const bool hecho = it.is_object() && it.contains("hecho") && it["hecho"] == true;
        auto* fila = new QHBoxLayout();
        auto* marca = ui::button(hecho ? "☑" : "☐", m_filasChecklist);
        marca->setObjectName("orgCheck");
        marca->setToolTip(hecho ? "Marcar pendiente" : "Marcar hecho");
        connect(marca, &QPushButton::clicked, this, [this, i] {
            m_modelo.alternarItem(i);
            rehacerChecklist();
        });
        fila->addWidget(marca);
        auto* t = etiqueta(qs(memberText(it, "texto")), "orgItem", m_filasChecklist);
        t->setWordWrap(true);
        t->setProperty("hecho", hecho);
        QFont f = t->font();
        f.setStrikeOut(hecho);
        t->setFont(f);
        fila->addWidget(t, 1);
        auto* x = quitar(m_filasChecklist, "Quitar ítem");
        connect(x, &QPushButton::clicked, this, [this, i] {
            m_modelo.quitarItem(i);
            rehacerChecklist();
        });
        fila->addWidget(x);
        l->addLayout(fila);
    }
}

// Each task row holds a description, an assignee combo, a state combo, a date and a delete button;
// edits go to ponerEnTarea by row index, and only removal rebuilds the rows.
void EditorDialogo::rehacerTareas()
{
    m_tituloTareas->setText(qs("Tareas del equipo " + m_modelo.conteoTareas()));
    QVBoxLayout* l = nuevasFilas(m_filasTareas, m_cajaTareas);
    const Json* tareas = memberOf(m_modelo.copia(), "tareas");
    for (std::size_t i = 0; tareas && tareas->is_array() && i < tareas->size(); ++i) {
        const Json& t = (*tareas)[i];
        auto* fila = new QHBoxLayout();
        fila->setSpacing(6);
        auto* desc = new QLineEdit(qs(memberText(t, "texto")), m_filasTareas);
        desc->setObjectName(QString("org-tarea-%1").arg(i));
        desc->setPlaceholderText("Descripción de la tarea…");
        connect(desc, &QLineEdit::textEdited, this,
            [this, i](const QString& s) { m_modelo.ponerEnTarea(i, "texto", s.toStdString()); });
        fila->addWidget(desc, 1);

        auto* quien = new ui::SymbolComboBox(m_filasTareas);
        quien->setObjectName(QString("org-tarea-resp-%1").arg(i));
        quien->addItem(SIN_ASIGNAR, QString());
        // Members are matched by their "id" against this value; with no match the combo stays on
        // the unassigned entry.
        const std::string r = memberText(t, "responsableId");
        for (const Json& m : m_ctx.miembros) {
            quien->addItem(qs(nombreMiembro(m)), qs(memberText(m, "id")));
            if (!r.empty() && memberText(m, "id") == r)
                quien->setCurrentIndex(quien->count() - 1);
        }
        // An assignee who is not (or no longer) a member is kept, not dropped.
        if (!r.empty() && quien->currentIndex() == 0) {
            quien->addItem("(sin nombre)", qs(r));
            quien->setCurrentIndex(quien->count() - 1);
        }
        // Connected after the current index is set, so the initial selection writes nothing to the
        // model.
        connect(quien, &QComboBox::currentIndexChanged, this, [this, i, quien](int k) {
            m_modelo.ponerEnTarea(i, "responsableId", quien->itemData(k).toString().toStdString());
        });
        fila->addWidget(quien);

        auto* estado = new ui::SymbolComboBox(m_filasTareas);
        estado->setObjectName(QString("org-tarea-estado-%1").arg(i));
        const std::string actual = memberText(t, "estado");
        // Each option carries its key as item data and its color as the item's text color; an
        // unknown or missing state leaves the first option current.
        for (const EstadoTarea& e : ESTADOS_TAREA) {
            estado->addItem(QString::fromUtf8(e.etiqueta), QString::fromUtf8(e.clave));
            estado->setItemData(estado->count() - 1, QColor(e.color), Qt::ForegroundRole);
            if (actual == e.clave)
                estado->setCurrentIndex(estado->count() - 1);
        }
        // Colors the closed combo with the color of the option whose key matches the current data.
        auto pintar = [estado] {
            for (const EstadoTarea& e : ESTADOS_TAREA)
                if (estado->currentData().toString() == QString::fromUtf8(e.clave))
                    estado->setStyleSheet(QString("QComboBox { color: %1; font-weight: 700; }").arg(e.color));
        };
        pintar();
        connect(estado, &QComboBox::currentIndexChanged, this, [this, i, estado, pintar] {
            m_modelo.ponerEnTarea(i, "estado", estado->currentData().toString().toStdString());
            // The title count is refreshed directly because a state change does not rebuild the
            // rows.
            m_tituloTareas->setText(qs("Tareas del equipo " + m_modelo.conteoTareas()));
            pintar();
        });
        fila->addWidget(estado);

        auto* fecha = new QLineEdit(qs(memberText(t, "fecha")), m_filasTareas);
        fecha->setPlaceholderText("aaaa-mm-dd");
        fecha->setFixedWidth(96);
        // Task dates are marked and stored normalized, but these fields are not in m_fechas, so
        // the save-time check covers only the project's own date fields.
        connect(fecha, &QLineEdit::textEdited, this, [this, i, fecha] {
            const std::string f = normalizarFecha(fecha->text().toStdString());
            fecha->setProperty("cxError", !fechaValida(f));
            fecha->style()->unpolish(fecha);
            fecha->style()->polish(fecha);
            m_modelo.ponerEnTarea(i, "fecha", f);
        });
        fila->addWidget(fecha);
        auto* x = quitar(m_filasTareas, "Quitar tarea");
        connect(x, &QPushButton::clicked, this, [this, i] {
            m_modelo.quitarTarea(i);
            rehacerTareas();
        });
        fila->addWidget(x);
        l->addLayout(fila);
    }
}

// One row per linked path; a non-string entry shows as an empty path, with only the file name
// visible and the full path as tooltip.
void EditorDialogo::rehacerArchivos()
{
    QVBoxLayout* l = nuevasFilas(m_filasArchivos, m_cajaArchivos);
    const Json* archivos = memberOf(m_modelo.copia(), "archivos");
    for (std::size_t i = 0; archivos && archivos->is_array() && i < archivos->size(); ++i) {
        const std::string ruta = (*archivos)[i].is_string() ? (*archivos)[i].get<std::string>() : std::string();
        auto* fila = new QHBoxLayout();
        auto* nombre = etiqueta(qs("📄 " + nombreArchivo(ruta)), "orgItem", m_filasArchivos);
        nombre->setToolTip(qs(ruta));
        fila->addWidget(nombre, 1);
        auto* abrir = ui::button("Abrir en calculadora", m_filasArchivos);
        abrir->setObjectName(QString("orgAbrirArchivo-%1").arg(i));
        // Opens by index; abrirArchivo re-reads and re-checks the entry in the model.
        connect(abrir, &QPushButton::clicked, this, [this, i] { abrirArchivo(i); });
        fila->addWidget(abrir);
        auto* x = quitar(m_filasArchivos, "Quitar vínculo");
        connect(x, &QPushButton::clicked, this, [this, i] {
            m_modelo.quitarArchivo(i);
            rehacerArchivos();
        });
        fila->addWidget(x);
        l->addLayout(fila);
    }
}

// Shows up to HISTORIAL_VISIBLE entries; non-object entries are skipped and do not count toward
// the limit, and a dash stands in when nothing is shown.
void EditorDialogo::rehacerHistorial()
{
    QVBoxLayout* l = nuevasFilas(m_filasHistorial, m_cajaHistorial);
    const Json* h = memberOf(m_modelo.copia(), "historial");
    int n = 0;
    for (std::size_t i = 0; h && h->is_array() && i < h->size() && n < HISTORIAL_VISIBLE; ++i) {
        const Json& e = (*h)[i];
        if (!e.is_object())
            continue;
        const std::string autor = memberText(e, "autor");
        // Keeps the first ten characters, e.g. "2026-03-15T10:00" becomes "2026-03-15"; a shorter
        // value is kept whole.
        const std::string fecha = memberText(e, "fecha").substr(0, 10);
        auto* t = etiqueta(qs(fechaCorta(fecha) + "  " + memberText(e, "texto") + (autor.empty() ? "" : " · " + autor)),
            "orgHistory", m_filasHistorial);
        t->setWordWrap(true);
        l->addWidget(t);
        ++n;
    }
    if (n == 0)
        l->addWidget(etiqueta("—", "orgHistory", m_filasHistorial));
}

void EditorDialogo::vincularArchivo()
{
    // Without a dialog service the button does nothing; a cancelled dialog also changes nothing.
    if (!m_ctx.dialogos)
        return;
    const auto ruta = m_ctx.dialogos->openFile("Vincular archivo de la calculadora", {{"Proyecto Caudalix", {"json"}}});
    if (!ruta)
        return;
    // Rows are rebuilt only when the model accepts the path.
    if (m_modelo.vincularArchivo(ruta->toStdString()))
        rehacerArchivos();
}

void EditorDialogo::abrirArchivo(std::size_t i)
{
    const Json* archivos = memberOf(m_modelo.copia(), "archivos");
    // Out-of-range indices and non-string entries are ignored.
    if (!archivos || !archivos->is_array() || i >= archivos->size() || !(*archivos)[i].is_string())
        return;
    const std::string ruta = (*archivos)[i].get<std::string>();
    // A missing file only shows a message; the editor stays open.
    if (!QFileInfo::exists(qs(ruta))) {
        mostrarMensaje(mensajeArchivoFaltante(ruta));
        return;
    }
    // The calculator takes the whole window: the editor closes first, asking about its changes.
    QPointer<EditorDialogo> yo(this);
    pedirCerrar([yo, r = qs(ruta)] {
        if (yo)
            emit yo->abrirCalculo(r);
    });
}

void EditorDialogo::pedirInforme()
{
    // Ignored once the editor is closed, so a late click cannot send a preview.
    if (cerrada())
        return;
    // The preview opens over the editor, which stays open with its edits: closing the preview
    // returns to them (closing the editor here would drop what was not saved yet).
    emit informe(m_modelo.copia());
}

void EditorDialogo::mostrarMensaje(const std::string& texto)
{
    m_mensaje->setText(qs(texto));
    m_mensaje->setVisible(!texto.empty());
}

// Empty while hidden, so a cleared message never reads as a current one.
QString EditorDialogo::mensaje() const
{
    return m_mensaje->isVisible() ? m_mensaje->text() : QString();
}

void EditorDialogo::ocupado(bool si)
{
    for (QPushButton* b : m_botones)
        b->setEnabled(!si);
}

// Order of checks: invalid dates first, focusing the offending field; then an existing, unchanged
// record just closes; then paraGuardar may refuse with a message; only then is the save attempted.
// A new project is saved even without changes.
void EditorDialogo::guardar()
{
    for (const auto& [campo, e] : m_fechas)
        if (!fechaValida(normalizarFecha(e->text().toStdString()))) {
            mostrarMensaje(QString::fromUtf8(MSG_FECHA_INVALIDA).arg(qs(etiquetaCampo(campo))).toStdString());
            e->setFocus();
            return;
        }
    if (!m_ctx.nuevo && !m_modelo.hayCambios()) {
        cerrar();
        return;
    }
    // The author and current time go into the prepared record; a refusal carries its message in
    // error().
    const auto listo = m_modelo.paraGuardar(m_ctx.autor, m_ctx.reloj->nowMs());
    if (!listo) {
        mostrarMensaje(listo.error());
        return;
    }
    // The buttons are disabled around the save call, so a second click cannot start another save
    // meanwhile.
    ocupado(true);
    const auto r = m_ctx.guardar(m_modelo.base(), listo.value());
    ocupado(false);
    // On failure the editor stays open with its edits and shows the reason.
    if (!r) {
        mostrarMensaje(mensajeNoGuardado(r.error()));
        return;
    }
    emit guardado(r.value());
    cerrar();
}

// Always asks first; the answer arrives in a callback, guarded so a closed editor does nothing,
// and deletion goes to the context by id.
void EditorDialogo::eliminar()
{
    QPointer<EditorDialogo> yo(this);
    m_ctx.preguntas->confirm(preguntaEliminar(m_modelo.copia()), [yo](bool si) {
        if (!yo || !si)
            return;
        yo->ocupado(true);
        const auto r = yo->m_ctx.eliminar(yo->id());
        yo->ocupado(false);
        if (!r) {
            yo->mostrarMensaje("No se pudo eliminar el proyecto.\n\n" + r.error());
            return;
        }
        emit yo->eliminado(r.value());
        yo->cerrar();
    });
}

// luego runs only once the editor actually closes: at once when there are no changes, or after the
// user confirms discarding them; if the user declines, neither happens.
void EditorDialogo::pedirCerrar(std::function<void()> luego)
{
    if (cerrada())
        return;
    if (!m_modelo.hayCambios()) {
        cerrar();
        if (luego)
            luego();
        return;
    }
    QPointer<EditorDialogo> yo(this);
    m_ctx.preguntas->confirm(MSG_DESCARTAR, [yo, luego](bool si) {
        if (!yo || !si)
            return;
        yo->cerrar();
        if (luego)
            luego();
    });
}

bool EditorDialogo::eventFilter(QObject* o, QEvent* e)
{
    // Presses on the window the overlay sits on are left to Capa's own handling; a left press on
    // the body reaching here is one the panel did not accept, i.e. outside it. Other buttons pass
    // through.
    if (o != parentWidget() && e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        pedirCerrar();  // a click on the backdrop, outside the panel
        return true;
    }
    return Capa::eventFilter(o, e);
}

void EditorDialogo::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through the same confirmation as the close button; other keys get QWidget's
    // default handling.
    if (e->key() == Qt::Key_Escape) {
        pedirCerrar();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace cx::organizer
