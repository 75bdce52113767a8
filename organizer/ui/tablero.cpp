/*
 * Builds the board's widgets from a project list. Tablero splits the list into one Columna per
 * entry of ESTADOS, fills each with a Tarjeta per project, and passes on a card's click as abrir
 * and a drop onto a different column as mover. A drag carries only the project's id under
 * MIME_PROYECTO, and a column accepts nothing else. While a drag runs, mostrar only stores the new
 * data; the rebuild is queued for when the card reports that the drag ended.
 */
#include "tablero.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/json_read.h"
#include "common/ui/widgets.h"
#include "organizer/editor.h"
#include "piezas.h"

namespace cx::organizer {

using ui::qs;

namespace {

// The avatar row stops at this many faces, while the text beside it is given the full count,
// enEl.size().
constexpr int MAX_AVATARES_TARJETA = 4;

// Plain text, so a name containing markup shows as typed; the object name is what the style sheet
// selects on.
QLabel* etiqueta(const QString& t, const char* nombre, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    return l;
}

}  // namespace

// Id and state are copied, so the card still knows them after the Proyecto it was built from is
// gone; the drop check compares this state.
Tarjeta::Tarjeta(const Proyecto& p, const std::vector<Presencia>& enEl, const Clock& clock, QWidget* parent)
    : QFrame(parent), m_id(qs(idDe(p))), m_estado(qs(texto(p, "estado")))
{
    setObjectName("orgCard");
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    // The priority's colour as the card's left edge.
    auto* borde = new QFrame(this);
    borde->setFixedWidth(4);
    borde->setStyleSheet(QString("background: %1; border: none; border-top-left-radius: 10px; "
                                 "border-bottom-left-radius: 10px;")
                             .arg(colorPrioridad(texto(p, "prioridad"))));
    fila->addWidget(borde);
    auto* cuerpo = new QVBoxLayout();
    cuerpo->setContentsMargins(10, 8, 10, 8);
    cuerpo->setSpacing(4);
    fila->addLayout(cuerpo, 1);

    const std::string nombre = texto(p, "nombre");
    // An empty name shows "Sin nombre"; an empty client shows a dash, so the meta line reads e.g.
    // "— · tipo".
    auto* titulo = etiqueta(qs(nombre.empty() ? "Sin nombre" : nombre), "orgCardName", this);
    titulo->setWordWrap(true);
    cuerpo->addWidget(titulo);
    const std::string cliente = texto(p, "cliente");
    auto* meta = etiqueta(qs((cliente.empty() ? "—" : cliente) + " · " + texto(p, "tipo")), "orgCardMeta", this);
    meta->setWordWrap(true);
    cuerpo->addWidget(meta);

    // Only colleagues present on this project get the avatar row, the count text and the tooltip
    // with their names.
    if (!enEl.empty()) {
        auto* trabajando = new QHBoxLayout();
        trabajando->setSpacing(6);
        trabajando->addWidget(filaAvatares(enEl, MAX_AVATARES_TARJETA, 18, this));
        trabajando->addWidget(etiqueta(qs(textoTrabajando(enEl.size())), "orgCardWorking", this), 1);
        cuerpo->addLayout(trabajando);
        setToolTip(qs(nombresDe("Trabajando ahora: ", enEl)));
    }

    auto* pie = new QHBoxLayout();
    pie->setSpacing(6);
    const bool tarde = vencido(p, clock);
    auto* chip = etiqueta(qs((tarde ? "⚠ " : "") + chipFecha(p, clock)), "orgChip", this);
    // The style sheet can colour an overdue chip through this property; it is set before the first
    // polish, so no repolish is needed.
    chip->setProperty("vencido", tarde);
    pie->addWidget(chip);
    // The clip appears only when "archivos" is a non-empty array; a missing member or any other
    // type shows nothing.
    if (const Json* a = memberOf(p, "archivos"); a && a->is_array() && !a->empty()) {
        auto* archivos = etiqueta(QString("📎 %1").arg(a->size()), "orgFiles", this);
        archivos->setToolTip(
            a->size() == 1 ? "1 archivo de cálculo" : QString("%1 archivos de cálculo").arg(a->size()));
        pie->addWidget(archivos);
    }
    pie->addStretch(1);
    if (const std::string resp = texto(p, "responsable"); !resp.empty()) {
        auto* ini = new Avatar(qs(inicialesResponsable(resp)), "#51637a", 22, this);
        ini->setToolTip(qs(resp));
        pie->addWidget(ini);
    }
    cuerpo->addLayout(pie);
}

QMimeData* Tarjeta::datosArrastre() const
{
    auto* m = new QMimeData;
    m->setData(MIME_PROYECTO, m_id.toUtf8());
    return m;
}

void Tarjeta::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // The press point is both the start of the drag-distance measure and the drag's hot spot.
        m_inicio = e->position().toPoint();
        m_presionada = true;
    }
    QFrame::mousePressEvent(e);
}

void Tarjeta::mouseMoveEvent(QMouseEvent* e)
{
    // Manhattan distance: pressing at (10,10) and moving to (13,12) counts as 5, compared against
    // the platform's start distance.
    if (!m_presionada || (e->position().toPoint() - m_inicio).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared so that one press starts at most one drag, and so the release that ends a drag is
    // not taken for a click.
    m_presionada = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(datosArrastre());
    drag->setPixmap(grab());
    drag->setHotSpot(m_inicio);
    // Half opacity while it travels.
    auto* efecto = new QGraphicsOpacityEffect(this);
    efecto->setOpacity(0.5);
    setGraphicsEffect(efecto);
    emit arrastre(true);
    // exec runs its own event loop, during which the card can be destroyed; the guarded pointer
    // stops the code touching it afterwards.
    QPointer<Tarjeta> yo(this);
    drag->exec(Qt::MoveAction);
    if (!yo)
        return;
    setGraphicsEffect(nullptr);
    emit arrastre(false);  // may rebuild the board, this card with it
}

void Tarjeta::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs a left press that began on the card, no drag since, and a release still inside
    // the card's rectangle.
    const bool clic = m_presionada && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_presionada = false;
    QFrame::mouseReleaseEvent(e);
    if (clic)
        emit abrir(m_id);
}

Columna::Columna(const char* estado, const char* color, int cantidad, QWidget* parent)
    : QFrame(parent), m_estado(QString::fromUtf8(estado))
{
    setObjectName("orgColumn");
    setAcceptDrops(true);
    // The fixed width is what altoNecesario measures wrapped names at.
    setFixedWidth(ANCHO_COLUMNA);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 10, 8, 10);
    col->setSpacing(8);
    auto* cabeza = new QHBoxLayout();
    cabeza->setContentsMargins(4, 0, 2, 0);
    cabeza->setSpacing(6);
    cabeza->addWidget(new Punto(QString::fromUtf8(color), 10, this));
    auto* nombre = etiqueta(m_estado, "orgColumnName", this);
    nombre->setWordWrap(true);
    cabeza->addWidget(nombre, 1);
    cabeza->addWidget(etiqueta(QString::number(cantidad), "orgColumnCount", this));
    col->addLayout(cabeza);
    m_tarjetas = new QVBoxLayout();
    m_tarjetas->setSpacing(8);
    col->addLayout(m_tarjetas);
    // An empty column shows a centred dash, and its count label reads 0.
    if (cantidad == 0) {
        auto* vacia = etiqueta("—", "orgColumnEmpty", this);
        vacia->setAlignment(Qt::AlignCenter);
        m_tarjetas->addWidget(vacia);
    }
    col->addStretch(1);
}

void Columna::agregar(QWidget* w)
{
    m_tarjetas->addWidget(w);
}

void Columna::marcar(bool soltando)
{
    // Style sheets do not re-evaluate property selectors on their own, so unpolish and polish
    // apply the highlight at once.
    setProperty("soltando", soltando);
    style()->unpolish(this);
    style()->polish(this);
}

void Columna::dragEnterEvent(QDragEnterEvent* e)
{
    // Leaving the event unaccepted means the column neither highlights nor receives the drop.
    if (!e->mimeData()->hasFormat(MIME_PROYECTO))
        return;
    e->acceptProposedAction();
    marcar(true);
}

void Columna::dragLeaveEvent(QDragLeaveEvent* e)
{
    marcar(false);
    QFrame::dragLeaveEvent(e);
}

void Columna::dropEvent(QDropEvent* e)
{
    // Unmarked first, so the highlight clears even when the data is not a project.
    marcar(false);
    if (!e->mimeData()->hasFormat(MIME_PROYECTO))
        return;
    e->acceptProposedAction();
    emit soltado(QString::fromUtf8(e->mimeData()->data(MIME_PROYECTO)), m_estado);
}

Tablero::Tablero(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgBoardRow");
    m_fila = new QHBoxLayout(this);
    m_fila->setContentsMargins(0, 0, 0, 4);
    m_fila->setSpacing(12);
}

// The data is stored even during a drag, so the deferred rebuild shows the newest list; the clock
// is kept by pointer and must outlive the board.
void Tablero::mostrar(const Lista& lista, const std::vector<Presencia>& otros, const Clock& clock)
{
    m_lista = lista;
    m_otros = otros;
    m_clock = &clock;
    if (m_arrastrando) {
        m_pendiente = true;
        return;
    }
    construir();
}

void Tablero::construir()
{
    m_pendiente = false;
    const Clock& clock = *m_clock;
    // deleteLater rather than delete, since a card of these columns may still be on the call
    // stack; hiding removes them from view until then.
    for (Columna* c : m_columnas) {
        c->hide();
        c->deleteLater();
    }
    m_columnas.clear();
    // Empties the row, including the trailing stretch; the widgets themselves are already
    // scheduled for deletion.
    while (QLayoutItem* item = m_fila->takeAt(0))
        delete item;
    // The result is read by index alongside ESTADOS, so list i holds the projects of state i.
    const std::vector<Lista> porEstado = columnas(m_lista);
    for (std::size_t i = 0; i < ESTADOS.size(); ++i) {
        auto* c = new Columna(ESTADOS[i].nombre, ESTADOS[i].color, int(porEstado[i].size()), this);
        for (const Proyecto& p : porEstado[i]) {
            auto* t = new Tarjeta(p, enProyecto(m_otros, idDe(p)), clock, c);
            connect(t, &Tarjeta::abrir, this, &Tablero::abrir);
            // Queued, so the card that emitted the end of its drag finishes its handler before the
            // rebuild deletes it.
            connect(t, &Tarjeta::arrastre, this, [this](bool enCurso) {
                m_arrastrando = enCurso;
                if (!enCurso && m_pendiente)
                    QMetaObject::invokeMethod(
                        this, [this] { construir(); }, Qt::QueuedConnection);
            });
            c->agregar(t);
        }
        connect(c, &Columna::soltado, this, [this](const QString& id, const QString& estado) {
            // Dropping onto the column the card came from writes nothing.
            if (Tarjeta* t = tarjeta(id.toStdString()); t && t->estado() == estado)
                return;
            emit mover(id, estado);
        });
        m_fila->addWidget(c, 0, Qt::AlignTop);
        c->show();  // now, so that the board's height counts it at once
        m_columnas.push_back(c);
    }
    m_fila->addStretch(1);
}

// A linear search by state name; nullptr when no column has it.
Columna* Tablero::columna(const std::string& estado) const
{
    for (Columna* c : m_columnas)
        if (c->estado().toStdString() == estado)
            return c;
    return nullptr;
}

int Tablero::altoNecesario() const
{
    int alto = 0;
    for (Columna* c : m_columnas)
        alto = std::max(alto, c->hasHeightForWidth() ? c->heightForWidth(ANCHO_COLUMNA) : c->sizeHint().height());
    return alto + m_fila->contentsMargins().top() + m_fila->contentsMargins().bottom();
}

// Searches every card under each column; nullptr when the id is not on the board.
Tarjeta* Tablero::tarjeta(const std::string& id) const
{
    for (Columna* c : m_columnas)
        for (Tarjeta* t : c->findChildren<Tarjeta*>())
            if (t->id().toStdString() == id)
                return t;
    return nullptr;
}

}  // namespace cx::organizer
