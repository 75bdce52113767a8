/*
 * Runs the projects screen: a scrollable page with a header, colleagues' notices, alert strips, a
 * tab row and the tab contents. A non-spontaneous show opens a session, and abrirSesion builds the
 * data folder, the team, the store and a Sesion in that order. The Sesion calls refrescar on every
 * change; refrescar redraws the header, presence and notices, and it rebuilds the board and every
 * tab only when a key made from the list, the day and the presences has changed. The editor and
 * the report are overlays, one of each at a time, tracked by pointers that their cerrado signals
 * clear. Hiding the screen closes the session and writes out the team; changing the folder writes
 * it out and reopens everything.
 */
#include "proyectos_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "calendario_pestana.h"
#include "common/json_read.h"
#include "common/ui/flow_layout.h"
#include "common/ui/widgets.h"
#include "curva_s_tab.h"
#include "editor_dialogo.h"
#include "equipo_tab.h"
#include "gantt_pestana.h"
#include "host/file_dialogs.h"
#include "host/organizer_folder.h"
#include "informe_vista.h"
#include "metricas_tab.h"
#include "organizer/editor.h"
#include "piezas.h"
#include "tablero.h"

namespace cx::organizer {

using ui::qs;

namespace {

// The content column is at most 1180 pixels wide; each strip shows 4 chips before a "+N" label,
// and the online row shows 5 avatars.
constexpr int ANCHO_CONTENIDO = 1180;
constexpr int CHIPS_POR_FRANJA = 4;
constexpr int MAX_AVATARES_EN_LINEA = 5;

// Uses plain text so that names are never read as markup.
QLabel* etiqueta(const QString& t, const char* nombre, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    return l;
}

// Escapes the text before wrapping it in <b>, so a name containing "<" shows literally in the
// rich-text labels.
QString negrita(const std::string& t)
{
    return "<b>" + qs(t).toHtmlEscaped() + "</b>";
}

// Team mode means a shared folder is set; a missing or empty setting means the local folder.
bool equipoDe(const SettingsStore& ajustes)
{
    return !ajustes.get(DATOS_DIR_KEY).value_or("").empty();
}

// A value of a member as the question shows it.
QString valorLegible(const Json& v)
{
    // A null value or an empty string shows "(vacío)". An object with "texto" shows that text,
    // plus " (hecho)" when hecho is true. Anything else shows its JSON, so 3 gives "3".
    if (v.is_null())
        return "(vacío)";
    if (v.is_string())
        return v.get<std::string>().empty() ? "(vacío)" : qs(v.get<std::string>());
    if (v.is_object() && v.contains("texto"))
        return qs(memberText(v, "texto")) + (v.value("hecho", false) ? " (hecho)" : "");
    return qs(v.dump());
}

// Replaces the widget held in a box with a fresh one; the old one goes once control is back
// in the main loop (one of its buttons may be what asked for this).
QWidget* renovar(QWidget*& actual, QVBoxLayout* caja, QWidget* padre)
{
    // Hiding the old widget first stops it from showing or taking space while it waits to be
    // deleted.
    if (actual) {
        actual->hide();
        actual->deleteLater();
    }
    actual = new QWidget(padre);
    caja->addWidget(actual);
    return actual;
}

}  // namespace

// The shared folder from the settings wins when it is not empty; otherwise the local folder is
// used.
std::string carpetaDeDatos(const SettingsStore& ajustes, const QString& carpetaLocal)
{
    const std::string compartida = ajustes.get(DATOS_DIR_KEY).value_or("");
    return compartida.empty() ? carpetaLocal.toStdString() : compartida;
}

// Loads the list once, without a session, and counts its alerts; a failed load counts as 0.
int contarAlertas(const ServiciosOrganizador& s)
{
    HostDataFolder carpeta(*s.host, carpetaDeDatos(*s.ajustes, s.carpetaLocal));
    ProjectStore store(carpeta, *s.reloj, equipoDe(*s.ajustes));
    const auto r = store.cargar();
    return r ? alertas(r.value(), *s.reloj).total() : 0;
}

// Seeds the generator once; it serves new project ids and the presence id.
ProyectosScreen::ProyectosScreen(ServiciosOrganizador servicios, QWidget* parent)
    : QScrollArea(parent), m_s(std::move(servicios)), m_rnd(std::random_device{}())
{
    construir();
}

// The overlays go first, while the screen's state is still whole. m_cerrando is set before the
// team is written so that alCambiarEquipo ignores what the write reports. The team is written
// before it is reset, and then reset before the session.
ProyectosScreen::~ProyectosScreen()
{
    if (m_editor)
        delete m_editor.data();
    if (m_informe)
        delete m_informe.data();
    m_cerrando = true;  // nothing is redrawn or told any more
    if (m_equipo)
        m_equipo->escribirAhora();
    m_equipo.reset();
    m_sesion.reset();
}

EditorDialogo* ProyectosScreen::editor() const
{
    return m_editor;
}

void ProyectosScreen::construir()
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The page itself never scrolls sideways; the board has its own horizontal scroll area.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(this);
    cuerpo->setObjectName("shMain");
    auto* exterior = new QHBoxLayout(cuerpo);
    exterior->setContentsMargins(24, 20, 24, 24);
    auto* contenido = new QWidget(cuerpo);
    contenido->setMaximumWidth(ANCHO_CONTENIDO);
    exterior->addWidget(contenido, 1);
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // 1–2. Title, badge and count; who is online and the new project.
    auto* cabecera = new QHBoxLayout();
    cabecera->setSpacing(12);
    auto* titulos = new QVBoxLayout();
    titulos->setSpacing(2);
    auto* lineaTitulo = new QHBoxLayout();
    lineaTitulo->setSpacing(10);
    lineaTitulo->addWidget(etiqueta("Mis Proyectos", "shScreenTitle", contenido));
    m_badge = etiqueta({}, "orgBadge", contenido);
    lineaTitulo->addWidget(m_badge, 0, Qt::AlignVCenter);
    lineaTitulo->addStretch(1);
    titulos->addLayout(lineaTitulo);
    m_conteo = etiqueta({}, "orgCount", contenido);
    titulos->addWidget(m_conteo);
    cabecera->addLayout(titulos, 1);
    m_cajaEnLinea = new QVBoxLayout();
    m_cajaEnLinea->setContentsMargins(0, 0, 0, 0);
    cabecera->addLayout(m_cajaEnLinea);
    auto* informe = ui::button("Informe", contenido);
    informe->setObjectName("orgInforme");
    informe->setToolTip("Vista previa del informe de todos los proyectos, para imprimir o guardar en Word");
    connect(informe, &QPushButton::clicked, this, [this] {
        // The button does nothing until the session has finished its first load.
        if (m_sesion && m_sesion->cargado())
            abrirInforme(m_sesion->lista(), TITULO_GENERAL);
    });
    cabecera->addWidget(informe, 0, Qt::AlignVCenter);
    auto* nuevo = ui::button("Nuevo proyecto", contenido, true);
    nuevo->setObjectName("orgNuevo");
    connect(nuevo, &QPushButton::clicked, this, &ProyectosScreen::nuevoProyecto);
    cabecera->addWidget(nuevo, 0, Qt::AlignVCenter);
    col->addLayout(cabecera);

    // 3–4. Colleagues' notices and the alert strips.
    m_cajaAvisos = new QVBoxLayout();
    m_cajaAvisos->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_cajaAvisos);
    m_cajaFranjas = new QVBoxLayout();
    m_cajaFranjas->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_cajaFranjas);

    // 5. The tabs, in their order; each adds its button below with its content.
    auto* pestanas = new QFrame(contenido);
    pestanas->setObjectName("orgTabs");
    m_filaPestanas = new QHBoxLayout(pestanas);
    m_filaPestanas->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last, because agregarPestana inserts each button just before it, so the
    // buttons keep the order they were added in.
    m_filaPestanas->addStretch(1);
    col->addWidget(pestanas);

    // 6. "Cargando…", a list that does not read, the board.
    m_cargando = etiqueta("Cargando…", "cxHint", contenido);
    col->addWidget(m_cargando);
    m_error = etiqueta({}, "cxError", contenido);
    m_error->setWordWrap(true);
    m_error->hide();
    col->addWidget(m_error);
    m_tableroScroll = new QScrollArea(contenido);
    m_tableroScroll->setObjectName("orgBoardScroll");
    m_tableroScroll->setFrameShape(QFrame::NoFrame);
    m_tableroScroll->setWidgetResizable(true);
    // The board never scrolls vertically: refrescar fixes its height to fit it, and the page
    // scrolls instead.
    m_tableroScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableroScroll->viewport()->setAutoFillBackground(false);
    m_tablero = new Tablero(m_tableroScroll);
    m_tableroScroll->setWidget(m_tablero);
    connect(m_tablero, &Tablero::abrir, this, [this](const QString& id) { editar(id.toStdString()); });
    connect(m_tablero, &Tablero::mover, this,
        [this](const QString& id, const QString& estado) { mover(id.toStdString(), estado.toStdString()); });
    col->addWidget(m_tableroScroll);
    agregarPestana("Tablero", m_tableroScroll);

    m_calendario = new CalendarioPestana(contenido);
    connect(m_calendario, &CalendarioPestana::abrir, this, [this](const QString& id) { editar(id.toStdString()); });
    connect(m_calendario, &CalendarioPestana::nuevo, this,
        [this](const QString& fecha) { nuevoProyectoConEntrega(fecha.toStdString()); });
    col->addWidget(m_calendario);
    agregarPestana("Calendario", m_calendario);

    m_gantt = new GanttPestana(contenido);
    connect(m_gantt, &GanttPestana::abrir, this, [this](const QString& id) { editar(id.toStdString()); });
    col->addWidget(m_gantt);
    agregarPestana("Gantt", m_gantt);

    m_curvaS = new CurvaSTab(contenido);
    col->addWidget(m_curvaS);
    agregarPestana("Curva S", m_curvaS);
    m_metricas = new MetricasTab(contenido);
    col->addWidget(m_metricas);
    agregarPestana("Métricas", m_metricas);
    m_equipoTab = new EquipoTab(contenido);
    col->addWidget(m_equipoTab);
    agregarPestana("Equipo", m_equipoTab);
    connect(m_equipoTab, &EquipoTab::abrir, this, [this](const QString& id) { editar(id.toStdString()); });
    connect(m_equipoTab, &EquipoTab::elegirCarpeta, this, &ProyectosScreen::elegirCarpeta);
    connect(m_equipoTab, &EquipoTab::usarLocal, this, &ProyectosScreen::usarLocal);
    // Every content starts hidden, and before the first load only the Equipo tab may show.
    mostrarContenido();

    col->addStretch(1);
    setWidget(cuerpo);
}

// The content is hidden here and shown only by mostrarContenido. The button is checked only if its
// name is already the current tab.
void ProyectosScreen::agregarPestana(const QString& nombre, QWidget* contenido)
{
    auto* boton = ui::button(nombre.toStdString(), m_filaPestanas->parentWidget());
    boton->setObjectName("orgTab");
    boton->setCheckable(true);
    boton->setChecked(nombre == m_pestanaActual);
    connect(boton, &QPushButton::clicked, this, [this, nombre] { abrirPestana(nombre); });
    m_filaPestanas->insertWidget(m_filaPestanas->count() - 1, boton);
    contenido->hide();
    m_pestanas.push_back({nombre, boton, contenido});
}

bool ProyectosScreen::abrirPestana(const QString& nombre)
{
    // An unknown name changes nothing and returns false.
    const bool hay =
        std::any_of(m_pestanas.begin(), m_pestanas.end(), [&](const Pestana& p) { return p.nombre == nombre; });
    if (hay) {
        m_pestanaActual = nombre;
        if (nombre == "Equipo" && m_equipo)
            m_equipo->leer();  // the members as colleagues left them
        mostrarContenido();
    }
    return hay;
}

// The current tab's content once the first load is done; "Cargando…" before.
void ProyectosScreen::mostrarContenido()
{
    const bool cargado = m_sesion && m_sesion->cargado();
    for (const Pestana& p : m_pestanas) {
        p.boton->setChecked(p.nombre == m_pestanaActual);
        // The folder's card stays reachable when the list does not read: it is the way out.
        p.contenido->setVisible(p.nombre == m_pestanaActual && (cargado || p.contenido == m_equipoTab));
    }
}

void ProyectosScreen::elegirCarpeta()
{
    if (!m_s.dialogos)
        return;
    const auto carpeta = m_s.dialogos->chooseFolder("Carpeta compartida del equipo (Drive / OneDrive)");
    // An empty path is handled as a cancel, so it never switches the screen to local mode.
    if (!carpeta || carpeta->isEmpty())
        return;  // cancelled: nothing changes
    cambiarCarpeta(carpeta->toStdString());
}

void ProyectosScreen::usarLocal()
{
    // An empty setting makes carpetaDeDatos fall back to the local folder and turns team mode off.
    cambiarCarpeta("");
}

void ProyectosScreen::cambiarCarpeta(const std::string& carpeta)
{
    if (m_equipo)
        m_equipo->escribirAhora();  // a failure stays told; the change belonged to the old folder
    // The setting is written before abrirSesion, because abrirSesion reads it to pick the folder
    // and the mode.
    m_s.ajustes->set(DATOS_DIR_KEY, carpeta);
    abrirSesion();
}

void ProyectosScreen::alCambiarEquipo()
{
    // Reached from the team's callback, which can fire while the destructor writes the team.
    if (m_cerrando)
        return;
    // A hidden screen (the write on leaving it) is redrawn when it shows again.
    if (m_equipoTab && isVisible())
        m_equipoTab->refrescarMiembros();
    // A write that failed is told even when another tab is in front.
    const std::string& error = m_equipo ? m_equipo->error() : std::string();
    // Each failure is told once: only when it differs from the last error seen. When a write
    // succeeds, the empty error resets the record, so the same failure later is told again.
    if (!error.empty() && error != m_errorEquipo && m_s.aviso)
        m_s.aviso(false, qs(error));
    m_errorEquipo = error;
}

std::string ProyectosScreen::autor() const
{
    // Uses the profile's name, or else its email, or else "Alguien"; with no profile callback both
    // are empty.
    const auto [nombre, email] = m_s.perfil ? m_s.perfil() : std::pair<std::string, std::string>();
    return !nombre.empty() ? nombre : !email.empty() ? email : "Alguien";
}

void ProyectosScreen::abrirSesion()
{
    // The team, the session and the store all hold references to the folder, so they are released
    // before the folder is replaced, and the team is written out first so its pending change lands
    // in the old folder.
    if (m_equipo)
        m_equipo->escribirAhora();
    m_equipo.reset();
    m_sesion.reset();
    m_store.reset();
    const bool equipo = equipoDe(*m_s.ajustes);
    m_carpeta = std::make_unique<HostDataFolder>(*m_s.host, carpetaDeDatos(*m_s.ajustes, m_s.carpetaLocal));
    m_equipo = std::make_unique<Equipo>(*m_carpeta, *m_s.programador, [this] { alCambiarEquipo(); });
    // Cleared so that the new folder's first failure is told.
    m_errorEquipo.clear();
    m_equipoTab->setCarpeta(qs(m_s.ajustes->get(DATOS_DIR_KEY).value_or("")));
    m_equipoTab->setEquipo(m_equipo.get());
    m_equipo->leer();
    m_store = std::make_unique<ProjectStore>(*m_carpeta, *m_s.reloj, equipo);
    const auto [nombre, email] = m_s.perfil ? m_s.perfil() : std::pair<std::string, std::string>();
    Yo yo{idPresencia(*m_s.ajustes, m_rnd), nombre, email, autor()};
    // Emptying the key makes the first refrescar of the new session rebuild the board and every
    // tab.
    m_firmaMostrada.clear();
    m_sesion = std::make_unique<Sesion>(
        *m_store, *m_carpeta, equipo, *m_s.reloj, *m_s.programador, std::move(yo), [this] { refrescar(); });
    m_sesion->abrir();
}

void ProyectosScreen::showEvent(QShowEvent* e)
{
    QScrollArea::showEvent(e);
    // A show by the application opens a fresh session each time. A window restored by the system
    // only asks the current session to poll.
    if (!e->spontaneous())
        abrirSesion();
    else if (m_sesion)
        m_sesion->sondear();  // the window shows again
}

void ProyectosScreen::hideEvent(QHideEvent* e)
{
    QScrollArea::hideEvent(e);
    // Mirrors showEvent: hiding by the application closes the session and writes the team, while
    // minimising the window does neither.
    if (!e->spontaneous() && m_sesion)
        m_sesion->cerrar();
    if (!e->spontaneous() && m_equipo)
        m_equipo->escribirAhora();
}

bool ProyectosScreen::event(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && m_sesion)
        m_sesion->sondear();  // the window regained focus
    return QScrollArea::event(e);
}

void ProyectosScreen::refrescar()
{
    // Called by the Sesion, so m_sesion is set here.
    const Sesion& s = *m_sesion;
    const EstadoSync sync = s.estado();
    m_badge->setText(qs(s.textoEstado()));
    m_badge->setToolTip(qs(tooltipEstadoSync(sync)));
    // The property selects the badge's rule in the organizer's sheet, and repolish makes the new
    // rule take effect.
    m_badge->setProperty("sync",
        sync == EstadoSync::Local               ? "local"
            : sync == EstadoSync::Sincronizando ? "sincronizando"
                                                : "sincronizado");
    ui::repolish(m_badge);
    m_conteo->setText(QString("%1 proyecto(s) · organiza entregas, revisiones y estado").arg(s.lista().size()));
    m_cargando->setVisible(!s.cargado());
    m_error->setText(qs(s.error()));
    m_error->setVisible(!s.error().empty());
    mostrarContenido();
    rehacerEnLinea();
    rehacerAvisos();

    // The board and the strips change with the list, with who is on which project and with the day.
    // The whole list, not its signature: two changes within one millisecond sign alike.
    std::string clave = textoLista(s.lista()) + "@" + std::to_string(diaDeHoy(*m_s.reloj));
    // The presences are part of the key, so a colleague moving to another project redraws the
    // board even when the list is the same. A key reads like list + "@" + day +
    // "|id:project:name:colour" for each colleague.
    for (const Presencia& p : s.otros())
        clave += "|" + p.id + ":" + p.proyectoId + ":" + p.nombre + ":" + p.color;
    if (clave != m_firmaMostrada) {
        m_firmaMostrada = clave;
        rehacerFranjas();
        m_tablero->mostrar(s.lista(), s.otros(), *m_s.reloj);
        // The layout is activated first so that altoNecesario sees the new cards. The extra
        // scroll-bar height plus 4 pixels keeps the horizontal bar from covering them.
        m_tablero->layout()->activate();
        m_tableroScroll->setFixedHeight(
            m_tablero->altoNecesario() + m_tableroScroll->horizontalScrollBar()->sizeHint().height() + 4);
        m_calendario->mostrar(s.lista(), *m_s.reloj);
        m_gantt->mostrar(s.lista(), *m_s.reloj);
        if (m_editor)
            m_editor->setPresentes(enProyecto(s.otros(), m_editor->id()));
        m_curvaS->mostrar(s.lista(), *m_s.reloj);
        m_metricas->mostrar(s.lista(), *m_s.reloj);
        m_equipoTab->mostrarTareas(s.lista());
    }
    // The count is reported on every refresh, not only when the key changes.
    if (m_s.alertas)
        m_s.alertas(s.alertasActuales().total());
}

void ProyectosScreen::rehacerEnLinea()
{
    const std::vector<Presencia>& otros = m_sesion->otros();
    auto* w = renovar(m_enLinea, m_cajaEnLinea, this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    // The row is rebuilt each time and hidden when no one else is online.
    w->setVisible(!otros.empty());
    if (otros.empty())
        return;
    l->addWidget(new Punto("#10b981", 8, w));
    l->addWidget(filaAvatares(otros, MAX_AVATARES_EN_LINEA, 24, w));
    l->addWidget(etiqueta("en línea", "orgOnline", w));
    w->setToolTip(qs(tooltipEnLinea(otros)));
}

void ProyectosScreen::rehacerAvisos()
{
    auto* w = renovar(m_avisos, m_cajaAvisos, this);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const std::vector<Aviso>& avisos = m_sesion->avisos();
    w->setVisible(!avisos.empty());
    for (const Aviso& a : avisos) {
        auto* marco = new QFrame(w);
        marco->setObjectName("orgNotice");
        auto* fila = new QHBoxLayout(marco);
        fila->setContentsMargins(12, 6, 12, 6);
        // A project with an empty name is shown as "Proyecto".
        auto* t = new QLabel(negrita(a.autor) + " cambió " + negrita(a.proyecto.empty() ? "Proyecto" : a.proyecto)
                + " → " + negrita(a.estado),
            marco);
        t->setTextFormat(Qt::RichText);  // every piece escaped above
        t->setWordWrap(true);
        fila->addWidget(t, 1);
        l->addWidget(marco);
    }
}

void ProyectosScreen::rehacerFranjas()
{
    auto* w = renovar(m_franjas, m_cajaFranjas, this);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    const Alertas a = m_sesion->alertasActuales();
    // Built only when the key changes. Overdue projects come first, then upcoming ones, and an
    // empty list adds no strip. With 6 overdue, the label reads "6 entrega(s) vencida(s):",
    // followed by 4 chips and "+2".
    w->setVisible(a.total() > 0);
    auto franja = [&](const Lista& lista, const char* tono, const QString& leyenda) {
        if (lista.empty())
            return;
        auto* marco = new QFrame(w);
        marco->setObjectName("orgStrip");
        marco->setProperty("tono", tono);
        auto* flujo = new ui::FlowLayout(marco, 0, 8, 6);
        flujo->setContentsMargins(12, 8, 12, 8);
        auto* rotulo = new QLabel(negrita(std::to_string(lista.size())) + leyenda.toHtmlEscaped(), marco);
        rotulo->setTextFormat(Qt::RichText);
        flujo->addWidget(rotulo);
        for (std::size_t i = 0; i < lista.size() && i < CHIPS_POR_FRANJA; ++i) {
            const std::string nombre = texto(lista[i], "nombre");
            auto* chip = ui::button(nombre.empty() ? "Sin nombre" : nombre, marco);
            chip->setObjectName("orgStripChip");
            // The id is copied into the slot, because the alerts copy it was read from is gone
            // once this method returns.
            connect(chip, &QPushButton::clicked, this, [this, id = idDe(lista[i])] { editar(id); });
            flujo->addWidget(chip);
        }
        if (lista.size() > CHIPS_POR_FRANJA)
            flujo->addWidget(etiqueta(QString("+%1").arg(lista.size() - CHIPS_POR_FRANJA), "orgCount", marco));
        l->addWidget(marco);
    };
    franja(a.vencidos, "vencido", " entrega(s) vencida(s):");
    franja(a.proximos, "proximo", " próxima(s) (7 días):");
}

void ProyectosScreen::mover(const std::string& id, const std::string& estado)
{
    if (!m_sesion)
        return;
    // A failed write leaves the board as it was; the reason goes to the flash message.
    if (auto r = m_sesion->moverA(id, estado); !r && m_s.aviso)
        m_s.aviso(false, qs("No se pudo cambiar el estado: " + r.error()));
}

void ProyectosScreen::editar(const std::string& id)
{
    if (!m_sesion)
        return;
    // A linear search by id; an id no longer in the list, such as a project deleted by someone
    // else, opens nothing.
    for (const Proyecto& p : m_sesion->lista())
        if (idDe(p) == id)
            return abrirEditor(p, false);
}

void ProyectosScreen::nuevoProyecto()
{
    // A new project opens the editor with nuevo set, built from the clock's time and the shared
    // generator.
    if (m_sesion)
        abrirEditor(organizer::nuevoProyecto(m_s.reloj->nowMs(), m_rnd), true);
}

void ProyectosScreen::nuevoProyectoConEntrega(const std::string& fechaEntrega)
{
    // Used by the calendar, where the date that was clicked becomes the new project's delivery
    // date.
    if (m_sesion)
        abrirEditor(organizer::nuevoProyecto(m_s.reloj->nowMs(), m_rnd, {{"fechaEntrega", fechaEntrega}}), true);
}

InformeVista* ProyectosScreen::informe() const
{
    return m_informe;
}

void ProyectosScreen::abrirInforme(Lista proyectos, std::string titulo)
{
    // Only one report at a time: a second request is ignored while one is open. It opens over the
    // capa service when that is set, or else over the top window.
    if (m_informe)
        return;
    ServiciosInforme s;
    s.host = m_s.host;
    s.dialogos = m_s.dialogos;
    s.ajustes = m_s.ajustes;
    s.reloj = m_s.reloj;
    s.aviso = m_s.aviso;
    m_informe =
        new InformeVista({std::move(proyectos), std::move(titulo)}, std::move(s), m_s.capa ? m_s.capa : window());
    connect(m_informe, &InformeVista::cerrado, this, [this] { m_informe = nullptr; });  // another may open now
}

Resolver ProyectosScreen::resolver()
{
    // An injected chooser takes precedence over the dialog.
    if (m_s.elegir)
        return m_s.elegir;
    return [this](const Conflicto& c) {
        QMessageBox caja(QMessageBox::Question, "Cambio de otra persona",
            QString("«%1» cambió aquí y también lo cambió otra persona mientras usted editaba.\n\n"
                    "Su valor: %2\nEl de la otra persona: %3\n\n¿Cuál desea conservar?")
                .arg(qs(c.etiqueta), valorLegible(c.mio), valorLegible(c.suyo)),
            QMessageBox::NoButton, window());
        QPushButton* mio = caja.addButton("Conservar el mío", QMessageBox::AcceptRole);
        caja.addButton("Conservar el de la otra persona", QMessageBox::RejectRole);
        caja.setDefaultButton(mio);
        caja.exec();
        // True keeps the user's value; any other answer, including closing the box, keeps the
        // other person's.
        return caja.clickedButton() == mio;
    };
}

void ProyectosScreen::abrirEditor(const Proyecto& p, bool nuevo)
{
    // Only one editor at a time; a request while one is open is ignored.
    if (m_editor)
        return;
    ContextoEditor ctx;
    ctx.reloj = m_s.reloj;
    ctx.preguntas = m_s.preguntas;
    ctx.dialogos = m_s.dialogos;
    ctx.autor = autor();
    ctx.nuevo = nuevo;
    if (m_equipo) {
        m_equipo->leer();  // the assignees offered are the team as it is now
        ctx.miembros = m_equipo->miembros();
    }
    ctx.guardar = [this](const Proyecto& base, const Proyecto& mio) {
        // The store saves the difference between base and mio and asks the resolver about each
        // field that someone else changed in the meantime.
        return m_store->guardarEdicion(base, mio, resolver());
    };
    ctx.eliminar = [this](const std::string& id) { return m_store->eliminar(id, autor()); };
    m_editor = new EditorDialogo(p, std::move(ctx), m_s.capa ? m_s.capa : window());
    // Saved and deleted lists are handed to the session, which then calls refrescar.
    connect(m_editor, &EditorDialogo::guardado, this, [this](const Lista& l) { m_sesion->adoptarCambio(l); });
    connect(m_editor, &EditorDialogo::eliminado, this, [this](const Lista& l) { m_sesion->adoptarCambio(l); });
    connect(m_editor, &EditorDialogo::cerrado, this, [this] {
        m_editor = nullptr;  // another may open before this one is deleted
        if (m_sesion)
            m_sesion->editorAbierto("", "");
    });
    connect(m_editor, &EditorDialogo::informe, this,
        [this](const Proyecto& copia) { abrirInforme({copia}, texto(copia, "nombre")); });
    connect(m_editor, &EditorDialogo::abrirCalculo, this, [this](const QString& ruta) {
        if (m_s.abrirCalculo)
            m_s.abrirCalculo(ruta);
    });
    // The editor starts with the colleagues already on this project, and the session is told which
    // project is being edited; the closing handler clears this with empty strings.
    m_editor->setPresentes(enProyecto(m_sesion->otros(), idDe(p)));
    m_sesion->editorAbierto(idDe(p), texto(p, "nombre"));
}

}  // namespace cx::organizer
