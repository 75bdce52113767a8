/*
 * Builds the "Equipo" tab from three cards: the data folder with its two buttons, one editable row
 * per member of the `Equipo`, and a horizontal board of every task grouped by assignee. Each edit
 * in a row calls straight into `Equipo` (`poner`, `agregar`, `quitar`), and the rows change on
 * screen only when `refrescarMiembros` runs. The rows are rebuilt only when the id:colour
 * signature of the members changes, so a field being typed in keeps its focus. The board is
 * rebuilt from `m_lista` on every `mostrarTareas` and every `refrescarMiembros`, because its
 * columns follow the members. A click on a task card emits `abrir` with that project's id.
 */
#include "equipo_tab.h"

#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <chrono>

#include "common/json_read.h"
#include "common/ui/widgets.h"
#include "piezas.h"
#include "tablero.h"

namespace cx::organizer {

using ui::qs;

namespace {

// Plain text format, so names and task text entered by users are never read as markup.
QLabel* etiqueta(const QString& t, const char* nombre, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    return l;
}

// Creates a titled card. Its column layout and title label are handed back through the reference
// parameters, so callers can add to the card and later put counts in the title.
QFrame* tarjeta(QWidget* padre, QVBoxLayout*& col, QLabel*& titulo, const QString& texto)
{
    auto* f = new QFrame(padre);
    f->setObjectName("cxCard");
    col = new QVBoxLayout(f);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(10);
    titulo = etiqueta(texto, "cxCardTitle", f);
    col->addWidget(titulo);
    return f;
}

// Wall-clock milliseconds since the epoch, passed to `Equipo::agregar`.
std::int64_t ahoraMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// An unknown or empty state key falls back to the first entry of `ESTADOS_TAREA`. Every card
// therefore gets a label and a colour.
const EstadoTarea* estadoTarea(const std::string& clave)
{
    for (const EstadoTarea& e : ESTADOS_TAREA)
        if (clave == e.clave)
            return &e;
    return &ESTADOS_TAREA[0];
}

// A task of the board: its state on a faint ground of its colour, date, text and project.
class TarjetaTarea : public QFrame {
public:
    // The card keeps only the project id and the tab; the whole frame acts as a click target.
    TarjetaTarea(const TareaEquipo& t, EquipoTab* tab, QWidget* parent) : QFrame(parent), m_id(qs(t.proyectoId))
    {
        setObjectName("orgCard");
        setAttribute(Qt::WA_Hover, true);
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(10, 8, 10, 8);
        col->setSpacing(4);
        auto* cabeza = new QHBoxLayout();
        cabeza->setSpacing(6);
        const EstadoTarea* e = estadoTarea(memberText(t.tarea, "estado"));
        const QColor c(e->color);
        auto* estado = etiqueta(QString::fromUtf8(e->etiqueta), "orgTareaEstado", this);
        // The chip uses the state colour at 16 % opacity as its ground and the full colour for its
        // text. For a colour of 200,40,40 the ground reads rgba(200,40,40,0.16).
        estado->setStyleSheet(QString("background: rgba(%1,%2,%3,0.16); color: %4; border-radius: 6px; "
                                      "padding: 0 6px; font-size: 11px; font-weight: 700;")
                                  .arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue())
                                  .arg(c.name()));
        cabeza->addWidget(estado);
        cabeza->addStretch(1);
        // The date appears only when the task has one, shortened by `fechaCorta`.
        if (const std::string f = memberText(t.tarea, "fecha"); !f.empty())
            cabeza->addWidget(etiqueta(qs(fechaCorta(f)), "orgCardMeta", this));
        col->addLayout(cabeza);
        const std::string texto = memberText(t.tarea, "texto");
        auto* desc = etiqueta(qs(texto.empty() ? "(tarea sin descripción)" : texto), "orgCardName", this);
        desc->setWordWrap(true);
        col->addWidget(desc);
        auto* proyecto = etiqueta(qs(t.proyectoNombre.empty() ? "Sin nombre" : t.proyectoNombre), "orgCardMeta", this);
        proyecto->setWordWrap(true);
        col->addWidget(proyecto);
        m_tab = tab;
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QFrame::mouseReleaseEvent(e);
        // The project opens only when the release lands inside the card. A press dragged off the
        // card opens nothing. The signal is emitted on the tab, which forwards `abrir` to its own
        // listeners.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit m_tab->abrir(m_id);
    }

private:
    QString m_id;
    EquipoTab* m_tab = nullptr;
};

}  // namespace

EquipoTab::EquipoTab(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgEquipoTab");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(12);

    // 1. The shared folder.
    QVBoxLayout* c1 = nullptr;
    QLabel* t1 = nullptr;
    col->addWidget(tarjeta(this, c1, t1, "Carpeta de equipo compartida"));
    auto* texto = new QLabel("Guarde los proyectos y el equipo en una carpeta de <b>Google Drive</b> o "
                             "<b>OneDrive</b> sincronizada. Todos los colegas que tengan esa misma carpeta "
                             "comparten los proyectos y tareas.",
        this);
    texto->setTextFormat(Qt::RichText);
    texto->setObjectName("cxHint");
    texto->setWordWrap(true);
    c1->addWidget(texto);
    // This text is the same one `setCarpeta` shows for an empty folder.
    m_carpeta = etiqueta("Local (solo este computador)", "orgCarpeta", this);
    m_carpeta->setWordWrap(true);
    m_carpeta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_carpeta->setStyleSheet("QLabel#orgCarpeta { border: 1px dashed rgba(127,127,127,0.55); border-radius: 8px; "
                             "padding: 8px 10px; font-weight: 600; }");
    c1->addWidget(m_carpeta);
    auto* botones = new QHBoxLayout();
    botones->setSpacing(8);
    auto* elegir = ui::button("Elegir carpeta compartida…", this, true);
    elegir->setObjectName("orgElegirCarpeta");
    connect(elegir, &QPushButton::clicked, this, &EquipoTab::elegirCarpeta);
    botones->addWidget(elegir);
    m_usarLocal = ui::button("Usar local", this);
    m_usarLocal->setObjectName("orgUsarLocal");
    // "Usar local" stays hidden until `setCarpeta` receives a non-empty folder.
    m_usarLocal->hide();
    connect(m_usarLocal, &QPushButton::clicked, this, &EquipoTab::usarLocal);
    botones->addWidget(m_usarLocal);
    botones->addStretch(1);
    c1->addLayout(botones);

    // 2. The professionals.
    QVBoxLayout* c2 = nullptr;
    // The title labels are kept as members so `refrescarMiembros` and `rehacerTareas` can rewrite
    // the counts.
    col->addWidget(tarjeta(this, c2, m_tituloMiembros, "Profesionales del equipo (0)"));
    m_errorMiembros = etiqueta({}, "cxError", this);
    m_errorMiembros->setWordWrap(true);
    m_errorMiembros->hide();
    c2->addWidget(m_errorMiembros);
    m_sinMiembros = etiqueta("Agregue a sus colegas para asignarles tareas en cada proyecto.", "cxHint", this);
    m_sinMiembros->setWordWrap(true);
    c2->addWidget(m_sinMiembros);
    // `m_cajaFilas` holds one child, `m_filas`, and each rebuild replaces that child whole.
    // `m_cajaTareas` and `m_tareas` work the same way.
    m_cajaFilas = new QVBoxLayout();
    m_cajaFilas->setContentsMargins(0, 0, 0, 0);
    c2->addLayout(m_cajaFilas);
    auto* agregar = ui::button("Agregar profesional", this);
    agregar->setObjectName("orgAgregarProfesional");
    connect(agregar, &QPushButton::clicked, this, &EquipoTab::agregarProfesional);
    c2->addWidget(agregar, 0, Qt::AlignLeft);

    // 3. The tasks by assignee.
    QVBoxLayout* c3 = nullptr;
    col->addWidget(tarjeta(this, c3, m_tituloTareas, "Tareas del equipo (0)"));
    m_cajaTareas = new QVBoxLayout();
    m_cajaTareas->setContentsMargins(0, 0, 0, 0);
    c3->addLayout(m_cajaTareas);
    col->addStretch(1);
}

void EquipoTab::setEquipo(Equipo* equipo)
{
    m_equipo = equipo;
    // A real signature is either empty or ends in "|", so it can never equal "-". The next refresh
    // therefore always rebuilds the rows for the new `Equipo`.
    m_idsMostrados = "-";  // rebuild
    refrescarMiembros();
}

void EquipoTab::setCarpeta(const QString& carpeta)
{
    m_carpeta->setText(carpeta.isEmpty() ? "Local (solo este computador)" : carpeta);
    // "Usar local" is offered only while a shared folder is in use.
    m_usarLocal->setVisible(!carpeta.isEmpty());
}

void EquipoTab::agregarProfesional()
{
    // One generator, seeded once from `random_device`, is shared by every call and passed to
    // `Equipo::agregar` along with the current time.
    static std::mt19937_64 rnd{std::random_device{}()};
    if (m_equipo)
        m_equipo->agregar(ahoraMs(), rnd);
}

void EquipoTab::ponerColor(const std::string& id, const QColor& color)
{
    // A cancelled colour dialog returns an invalid colour. That, or a missing `Equipo`, leaves the
    // member unchanged; otherwise the colour is stored in `#rrggbb` form.
    if (m_equipo && color.isValid())
        m_equipo->poner(id, "color", color.name().toStdString());
}

void EquipoTab::refrescarMiembros()
{
    // With no `Equipo` the tab shows zero members and no error.
    const Json miembros = m_equipo ? m_equipo->miembros() : Json::array();
    m_tituloMiembros->setText(QString("Profesionales del equipo (%1)").arg(miembros.size()));
    const std::string error = m_equipo ? m_equipo->error() : std::string();
    m_errorMiembros->setText(qs(error));
    m_errorMiembros->setVisible(!error.empty());
    m_sinMiembros->setVisible(miembros.empty());
    // The rows are rebuilt only when members come or go (or their colour changes), so that a
    // field being typed in keeps its focus; the avatars follow the names.
    std::string ids;
    // The signature for members a and b reads like "a:#ff0000|b:#0000ff|". Editing a name or an
    // email leaves it unchanged. Adding, removing, reordering or recolouring a member changes it.
    for (const Json& m : miembros)
        ids += memberText(m, "id") + ":" + memberText(m, "color") + "|";
    if (ids != m_idsMostrados) {
        m_idsMostrados = ids;
        rehacerFilas();
    } else if (m_filas) {
        for (const Json& m : miembros)
            if (auto* a = m_filas->findChild<Avatar*>(qs("orgAvatar-" + memberText(m, "id"))))
                a->setLetras(qs(inicialesMiembro(m)));
    }
    // The board is rebuilt on every refresh because its columns and avatars come from the members.
    rehacerTareas();
}

void EquipoTab::rehacerFilas()
{
    QString enfocado;
    int cursor = 0;
    // Before the rows are replaced, the focused line edit inside them is remembered by object
    // name, along with its cursor position. That name carries the member id and the field.
    if (auto* f = qobject_cast<QLineEdit*>(QApplication::focusWidget()); f && m_filas && m_filas->isAncestorOf(f)) {
        enfocado = f->objectName();
        cursor = f->cursorPosition();
    }
    if (m_filas) {
        // The old rows are hidden at once and deleted only when control returns to the event loop.
        // A row control whose signal led here is not destroyed while its handler is still running.
        m_filas->hide();
        m_filas->deleteLater();
    }
    m_filas = new QWidget(this);
    m_cajaFilas->addWidget(m_filas);
    auto* l = new QVBoxLayout(m_filas);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // With no `Equipo` the new container stays empty.
    if (!m_equipo)
        return;
    for (const Json& m : m_equipo->miembros()) {
        const std::string id = memberText(m, "id");
        const QString color = qs(memberText(m, "color"));
        auto* fila = new QHBoxLayout();
        fila->setSpacing(8);
        auto* elegir = new QPushButton(m_filas);
        elegir->setObjectName(qs("orgColor-" + id));
        elegir->setToolTip("Color");
        elegir->setFixedSize(26, 26);
        elegir->setCursor(Qt::PointingHandCursor);
        // An invalid stored colour is drawn with the fallback colour instead.
        elegir->setStyleSheet(QString("QPushButton { background: %1; border: 2px solid rgba(127,127,127,0.45); "
                                      "border-radius: 6px; padding: 0; }")
                                  .arg(QColor(color).isValid() ? color : "#64748b"));
        // The lambda captures the colour at build time. Any colour change rebuilds the rows, so
        // the captured value stays current.
        connect(elegir, &QPushButton::clicked, this, [this, id, color] {
            const QColor c = QColorDialog::getColor(QColor(color), window(), "Color");
            ponerColor(id, c);  // an invalid colour (cancelled) changes nothing
        });
        fila->addWidget(elegir);
        auto* avatar = new Avatar(qs(inicialesMiembro(m)), QColor(color).isValid() ? color : "#64748b", 30, m_filas);
        avatar->setObjectName(qs("orgAvatar-" + id));
        fila->addWidget(avatar);
        auto* nombre = new QLineEdit(qs(memberText(m, "nombre")), m_filas);
        nombre->setObjectName(qs("orgMiembroNombre-" + id));
        nombre->setPlaceholderText("Nombre del profesional");
        // `textEdited` fires only for user edits, so the text set when the row is built writes
        // nothing back. Each keystroke goes straight to `Equipo::poner`.
        connect(nombre, &QLineEdit::textEdited, this,
            [this, id](const QString& s) { m_equipo->poner(id, "nombre", s.toStdString()); });
        fila->addWidget(nombre, 3);
        auto* email = new QLineEdit(qs(memberText(m, "email")), m_filas);
        email->setObjectName(qs("orgMiembroEmail-" + id));
        email->setPlaceholderText("nombre@oficina.cl");
        connect(email, &QLineEdit::textEdited, this,
            [this, id](const QString& s) { m_equipo->poner(id, "email", s.toStdString()); });
        fila->addWidget(email, 3);
        auto* quitar = ui::button("✕", m_filas);
        quitar->setObjectName(qs("orgQuitarMiembro-" + id));
        quitar->setToolTip("Quitar profesional");
        connect(quitar, &QPushButton::clicked, this, [this, id] { m_equipo->quitar(id); });
        fila->addWidget(quitar);
        l->addLayout(fila);
    }
    // Focus returns to the field with the same member and field name if it still exists. A removed
    // member's field is not found, and focus is not restored.
    if (!enfocado.isEmpty())
        if (auto* f = m_filas->findChild<QLineEdit*>(enfocado)) {
            f->setFocus();
            f->setCursorPosition(cursor);
        }
}

void EquipoTab::mostrarTareas(const Lista& lista)
{
    m_lista = lista;
    rehacerTareas();
}

void EquipoTab::rehacerTareas()
{
    const Json miembros = m_equipo ? m_equipo->miembros() : Json::array();
    // The title counts every task in the list through `totalTareas`, whatever column each task
    // lands in.
    m_tituloTareas->setText(QString("Tareas del equipo (%1)").arg(totalTareas(m_lista)));
    if (m_tareas) {
        m_tareas->hide();
        m_tareas->deleteLater();
    }
    m_tareas = new QWidget(this);
    m_cajaTareas->addWidget(m_tareas);
    auto* caja = new QVBoxLayout(m_tareas);
    caja->setContentsMargins(0, 0, 0, 0);
    // With no tasks at all, the board is replaced by a hint and no scroll area is built.
    if (totalTareas(m_lista) == 0) {
        auto* vacio = etiqueta(
            "Aún no hay tareas. Abra un proyecto y agréguelas en la sección «Tareas del equipo».", "cxHint", m_tareas);
        vacio->setObjectName("orgSinTareas");
        vacio->setWordWrap(true);
        caja->addWidget(vacio);
        return;
    }
    auto* scroll = new QScrollArea(m_tareas);
    scroll->setObjectName("orgBoardScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Vertical scrolling is off because the area is given a fixed height below that fits the
    // tallest column; only horizontal scrolling remains.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* fila = new QWidget(scroll);
    fila->setObjectName("orgBoardRow");
    auto* fl = new QHBoxLayout(fila);
    fl->setContentsMargins(0, 0, 0, 4);
    fl->setSpacing(12);
    int alto = 0;
    for (const ColumnaEquipo& c : tareasPorResponsable(m_lista, miembros)) {
        auto* columna = new QFrame(fila);
        columna->setObjectName("orgColumn");
        // The column is tagged with its member id; the unassigned column, whose `miembro` is null,
        // gets an empty id.
        columna->setProperty("miembro", qs(c.miembro.is_null() ? "" : memberText(c.miembro, "id")));
        columna->setFixedWidth(ANCHO_COLUMNA);
        auto* cl = new QVBoxLayout(columna);
        cl->setContentsMargins(8, 10, 8, 10);
        cl->setSpacing(8);
        auto* cabeza = new QHBoxLayout();
        cabeza->setSpacing(6);
        // A null member marks the unassigned column, drawn with "?" and "Sin asignar".
        const bool sinAsignar = c.miembro.is_null();
        const QString color = sinAsignar ? "#94a3b8" : qs(memberText(c.miembro, "color"));
        cabeza->addWidget(new Avatar(sinAsignar ? "?" : qs(inicialesMiembro(c.miembro)),
            QColor(color).isValid() ? color : "#64748b", 24, columna));
        auto* nombre = etiqueta(sinAsignar ? "Sin asignar" : qs(nombreMiembro(c.miembro)), "orgColumnName", columna);
        nombre->setWordWrap(true);
        cabeza->addWidget(nombre, 1);
        cabeza->addWidget(etiqueta(QString::number(c.tareas.size()), "orgColumnCount", columna));
        cl->addLayout(cabeza);
        if (c.tareas.empty()) {
            auto* vacia = etiqueta("Sin tareas", "orgColumnEmpty", columna);
            vacia->setAlignment(Qt::AlignCenter);
            cl->addWidget(vacia);
        }
        for (const TareaEquipo& t : c.tareas)
            cl->addWidget(new TarjetaTarea(t, this, columna));
        cl->addStretch(1);
        fl->addWidget(columna, 0, Qt::AlignTop);
        columna->show();
        // Each column is measured after it is shown. `heightForWidth` at the fixed column width is
        // used when the layout reports one, for example with word-wrapped labels; otherwise the
        // size hint is used. The largest value wins.
        alto = std::max(alto,
            columna->heightForWidth(ANCHO_COLUMNA) > 0 ? columna->heightForWidth(ANCHO_COLUMNA)
                                                       : columna->sizeHint().height());
    }
    fl->addStretch(1);
    scroll->setWidget(fila);
    // The fixed height is the tallest column, plus the row's 4 px bottom margin, plus the
    // horizontal bar's height, plus 4. A tallest column of 300 with a 12 px bar gives 320.
    scroll->setFixedHeight(alto + 4 + scroll->horizontalScrollBar()->sizeHint().height() + 4);
    caja->addWidget(scroll);
}

}  // namespace cx::organizer
