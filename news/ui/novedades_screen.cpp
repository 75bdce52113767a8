/*
 * Builds the Novedades screen as a scroll area whose centred column, at most 820 px wide, holds a
 * fixed header with a reload button above a layout, m_column, that is emptied and refilled.
 * recargar shows a searching hint and starts the feed fetch and, when there is an Actualizador,
 * the update check side by side; mostrar builds every card only after both have answered. The
 * version card's widgets are kept as members so actualizarTarjeta can rewrite them from
 * tarjetaVersion whenever the offer, progress or failure changes, and instalar drives those
 * changes from the updater's events. The shared counter m_carga is bumped by every reload and by
 * the destructor, so callbacks from an older load are dropped.
 */
#include "novedades_screen.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/widgets.h"
#include "news/fuente.h"
#include "news/pantalla.h"

namespace cx::news {

using ui::plainLabel;
using ui::qs;

namespace {

constexpr int CONTENT_WIDTH = 820;

QFrame* tarjeta(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName("cxCard");
    return f;
}

QLabel* envuelto(const std::string& text, const char* name, QWidget* parent)
{
    QLabel* l = plainLabel(text, name, parent);
    l->setWordWrap(true);
    return l;
}

// A small coloured label ("Promoción", "En progreso"): its colours are the same in both themes.
QLabel* pastilla(const Etiqueta& e, QWidget* parent)
{
    auto* l = plainLabel(e.texto, "nvPastilla", parent);
    l->setStyleSheet(QString("color: %1; background: %2; border-radius: 9px; padding: 2px 9px; font-size: 12px; "
                             "font-weight: 600;")
                         .arg(e.color, e.fondo));
    return l;
}

QLabel* titulo(const std::string& text, QWidget* parent)
{
    auto* l = plainLabel(text, "cxCardTitle", parent);
    return l;
}

void vaciar(QLayout* layout)
{
    // takeAt(0) until it returns null empties the layout. Widgets are deleted directly; nested
    // layouts are emptied recursively before their own item is deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;  // rebuilt only from outside the column, never from its own buttons
        else if (QLayout* l = item->layout())
            vaciar(l);
        delete item;
    }
}

}  // namespace

// Reads the feed embedded as a Qt resource. A resource that cannot be opened yields an empty
// string, which is passed on to buscarFeed as it is.
std::string feedCompilado()
{
    QFile f(QStringLiteral(":/news/updates.json"));
    if (!f.open(QIODevice::ReadOnly))
        return "";
    return f.readAll().toStdString();
}

NovedadesScreen::NovedadesScreen(SettingsStore& settings, PlatformApi* platform, Actualizador* actualizador,
    UserPrompt* prompt, std::string version, QWidget* parent)
    : QScrollArea(parent), m_settings(settings), m_platform(platform), m_actualizador(actualizador), m_prompt(prompt),
      m_version(std::move(version)), m_carga(std::make_shared<int>(0))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* body = new QWidget(this);
    body->setObjectName("shMain");
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(28, 24, 28, 24);
    // The side stretches of 1 against the content's 100 keep the column centred once it reaches
    // its 820 px maximum.
    outer->addStretch(1);
    m_content = new QWidget(body);
    m_content->setMaximumWidth(CONTENT_WIDTH);
    outer->addWidget(m_content, 100);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* head = new QHBoxLayout();
    auto* t = plainLabel("Novedades y actualizaciones", "shScreenTitle", m_content);
    head->addWidget(t, 1);
    auto* recargarB = ui::button("Actualizar", m_content);
    recargarB->setObjectName("nvRecargar");
    connect(recargarB, &QPushButton::clicked, this, &NovedadesScreen::recargar);
    head->addWidget(recargarB, 0, Qt::AlignVCenter);
    column->addLayout(head);

    // Only m_column is rebuilt. The title row above it and the stretch below it, which keeps the
    // cards at the top, stay for the screen's whole life.
    m_column = new QVBoxLayout();
    m_column->setSpacing(16);
    column->addLayout(m_column);
    column->addStretch(1);
    setWidget(body);
}

NovedadesScreen::~NovedadesScreen()
{
    ++*m_carga;  // answers still on their way find nobody
}

void NovedadesScreen::recargar()
{
    // While an installation runs, recargar also leaves m_feed and m_oferta untouched, because the
    // install callbacks keep calling actualizarTarjeta.
    if (m_progreso)
        return;  // an installation under way keeps its card
    // This is the new load's number. Every callback compares its captured copy against it, so late
    // answers from an earlier recargar are ignored.
    const int carga = ++*m_carga;
    vaciar(m_column);
    // vaciar has just deleted these widgets. Nulling m_cardTitle makes actualizarTarjeta return
    // early until mostrar builds a new card.
    m_cardTitle = m_cardSub = m_note = nullptr;
    m_action = nullptr;
    m_bar = nullptr;
    m_column->addWidget(plainLabel(BUSCANDO, "cxHint", m_content));
    // The previous load's answers are cleared so that mostrar sees only those of this load.
    m_feed.reset();
    m_oferta.reset();
    m_fallo = false;

    // The feed and the update check run side by side; the screen shows when both answered.
    auto pendientes = std::make_shared<int>(m_actualizador ? 2 : 1);
    // A weak pointer lets each callback tell whether the screen still exists, because lock fails
    // once m_carga has been destroyed along with the screen.
    std::weak_ptr<int> vivo = m_carga;
    auto hecho = [this, vivo, carga, pendientes] {
        auto v = vivo.lock();
        // The load number is checked before the decrement, so a stale answer never consumes a
        // count belonging to the current load.
        if (!v || *v != carga || --*pendientes > 0)
            return;
        mostrar();
    };
    // buscarFeed receives the platform, which may be null, and the compiled feed. A nullopt result
    // leaves m_feed empty, and mostrar then shows SIN_FEED.
    buscarFeed(m_platform, feedCompilado(), [this, vivo, carga, hecho](std::optional<Feed> f) {
        auto v = vivo.lock();
        if (!v || *v != carga)
            return;
        m_feed = std::move(f);
        hecho();
    });
    if (m_actualizador)
        m_actualizador->buscar([this, vivo, carga, hecho](std::optional<Actualizacion> a) {
            auto v = vivo.lock();
            if (!v || *v != carga)
                return;
            m_oferta = std::move(a);
            hecho();
        });
}

void NovedadesScreen::mostrar()
{
    vaciar(m_column);
    // Without a feed, no version card is built and the feed is not marked as seen.
    if (!m_feed) {
        m_column->addWidget(envuelto(SIN_FEED, "cxHint", m_content));
        return;
    }
    const Feed& feed = *m_feed;

    // The version card.
    auto* card = tarjeta(m_content);
    card->setObjectName("cxCard");
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(20, 18, 20, 18);
    cl->setSpacing(8);
    auto* fila = new QHBoxLayout();
    auto* textos = new QVBoxLayout();
    textos->setSpacing(2);
    // The texts start empty. actualizarTarjeta fills them once the whole card exists, at the end
    // of its construction.
    m_cardTitle = plainLabel("", "nvVersionTitulo", card);
    m_cardTitle->setStyleSheet("font-family: 'Barlow Condensed'; font-size: 22px; font-weight: 700;");
    m_cardSub = plainLabel("", "cxHint", card);
    textos->addWidget(m_cardTitle);
    textos->addWidget(m_cardSub);
    fila->addLayout(textos, 1);
    m_action = ui::button("", card, true);
    m_action->setObjectName("nvAccion");
    // The click recomputes the card instead of storing the action, so it acts on the current
    // offer, progress and failure. While installing, accion is Instalando, the button is disabled,
    // and a click matches neither branch.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (!m_feed)
            return;
        const TarjetaVersion t = tarjetaVersion(*m_feed, m_version, m_oferta, m_progreso, m_fallo);
        if (t.accion == TarjetaVersion::Accion::ActualizarAhora)
            instalar();
        else if (t.accion == TarjetaVersion::Accion::Descargar && m_prompt)
            if (auto url = paginaDescarga(*m_feed))
                m_prompt->openAddress(*url);
    });
    fila->addWidget(m_action, 0, Qt::AlignVCenter);
    cl->addLayout(fila);
    m_bar = new QProgressBar(card);
    m_bar->setObjectName("nvProgreso");
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    cl->addWidget(m_bar);
    m_note = plainLabel("", "cxHint", card);
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::RichText);  // our own texts, with the bold words of the note
    cl->addWidget(m_note);
    m_column->addWidget(card);
    // Called only after m_cardTitle, m_cardSub, m_action, m_bar and m_note have all been created.
    actualizarTarjeta();

    // Each announcement gets its own card: its type's pill, the title and the date on one row,
    // with the wrapped body below.
    if (!feed.anuncios.empty()) {
        m_column->addWidget(titulo("Anuncios", m_content));
        for (const Anuncio& a : feed.anuncios) {
            auto* c = tarjeta(m_content);
            auto* l = new QVBoxLayout(c);
            l->setContentsMargins(18, 14, 18, 14);
            l->setSpacing(6);
            auto* top = new QHBoxLayout();
            top->addWidget(pastilla(etiquetaAnuncio(a.tipo), c));
            auto* t = plainLabel(a.titulo, "nvAnuncioTitulo", c);
            t->setStyleSheet("font-weight: 700;");
            t->setWordWrap(true);
            top->addWidget(t, 1);
            top->addWidget(plainLabel(a.fecha, "cxHint", c));
            l->addLayout(top);
            l->addWidget(envuelto(a.cuerpo, "nvAnuncioCuerpo", c));
            m_column->addWidget(c);
        }
    }
    // All roadmap items share one card, with one row per item and its state's pill at the right.
    if (!feed.roadmap.empty()) {
        m_column->addWidget(titulo("En qué estamos trabajando", m_content));
        auto* c = tarjeta(m_content);
        auto* l = new QVBoxLayout(c);
        l->setContentsMargins(18, 12, 18, 12);
        l->setSpacing(8);
        for (const Hito& h : feed.roadmap) {
            auto* row = new QHBoxLayout();
            row->addWidget(envuelto(h.titulo, "nvHito", c), 1);
            row->addWidget(pastilla(etiquetaEstado(h.estado), c), 0, Qt::AlignVCenter);
            l->addLayout(row);
        }
        m_column->addWidget(c);
    }
    // A single card lists every changelog version, each followed by its changes as wrapped bullet
    // lines.
    if (!feed.changelog.empty()) {
        m_column->addWidget(titulo("Historial de cambios", m_content));
        auto* c = tarjeta(m_content);
        auto* l = new QVBoxLayout(c);
        l->setContentsMargins(18, 12, 18, 12);
        l->setSpacing(6);
        for (const Version& v : feed.changelog) {
            auto* top = new QHBoxLayout();
            auto* ver = plainLabel("v" + v.version, "nvVersion", c);
            ver->setStyleSheet("font-weight: 700;");
            top->addWidget(ver);
            top->addWidget(plainLabel(v.fecha, "cxHint", c), 1);
            l->addLayout(top);
            for (const std::string& cambio : v.cambios)
                l->addWidget(envuelto("•  " + cambio, "nvCambio", c));
        }
        m_column->addWidget(c);
    }

    // The feed is recorded as seen only after a complete build, and visto lets the sidebar clear
    // its dot.
    marcarVisto(feed, m_settings);
    emit visto();
}

void NovedadesScreen::actualizarTarjeta()
{
    // Before mostrar has built the card, or after recargar has cleared it, there is nothing to
    // update.
    if (!m_feed || !m_cardTitle)
        return;
    const TarjetaVersion t = tarjetaVersion(*m_feed, m_version, m_oferta, m_progreso, m_fallo);
    m_cardTitle->setText(qs(t.titulo));
    m_cardSub->setText(qs(t.subtitulo));
    // Only the two button actions are clickable. Instalando shows the button disabled with the
    // percentage as its text, and Ninguna hides it.
    const bool boton =
        t.accion == TarjetaVersion::Accion::ActualizarAhora || t.accion == TarjetaVersion::Accion::Descargar;
    const bool instalando = t.accion == TarjetaVersion::Accion::Instalando;
    m_action->setVisible(boton || instalando);
    m_action->setEnabled(boton);
    m_action->setText(qs(t.textoAccion));
    m_bar->setVisible(instalando);
    // When not installing, the bar is hidden, so the 0 it is given is never seen.
    m_bar->setValue(m_progreso.value_or(0));
    // The note is HTML-escaped first because m_note renders rich text. Only then is the phrase
    // wrapped in <b>; escaping leaves "dentro de la app" unchanged, so the replace still finds it.
    QString nota = qs(t.nota).toHtmlEscaped();
    // Only the in-app note, shown for ActualizarAhora without a failure, contains the phrase.
    if (t.accion == TarjetaVersion::Accion::ActualizarAhora && !m_fallo)
        nota.replace(QString::fromUtf8(NOTA_DENTRO_NEGRITA), QString("<b>%1</b>").arg(NOTA_DENTRO_NEGRITA));
    // The updater's error text is appended on its own line under NOTA_FALLO, escaped as well.
    if (m_fallo && !m_detalleFallo.empty())
        nota += "<br>" + qs(m_detalleFallo).toHtmlEscaped();
    m_note->setText(nota);
    // Through repolish, the cxError property lets the stylesheet restyle the note for a failure.
    m_note->setProperty("cxError", t.notaError);
    ui::repolish(m_note);
    m_note->setVisible(!t.nota.empty());
}

void NovedadesScreen::instalar()
{
    // Requires an updater and an offer, and ignores clicks while an installation is already
    // running.
    if (!m_actualizador || !m_oferta || m_progreso)
        return;
    // Setting progress to 0 switches the card to Instalando before any event arrives. It also
    // blocks recargar and a second instalar.
    m_progreso = 0;
    m_fallo = false;
    m_detalleFallo.clear();
    actualizarTarjeta();
    // Progreso turns the announced total and the byte fragments into a percentage; one instance is
    // shared by all three event handlers.
    auto progreso = std::make_shared<Progreso>();
    std::weak_ptr<int> vivo = m_carga;
    auto aplicar = [this, vivo](int p) {
        // Skipping an unchanged percentage avoids redrawing the card for every fragment. The lock
        // stops updates once the screen is gone.
        if (!vivo.lock() || m_progreso == p)
            return;
        m_progreso = p;
        actualizarTarjeta();
    };
    Actualizador::Eventos ev;
    // The comma operator records the total first, then applies the resulting percentage.
    ev.iniciado = [progreso, aplicar](long long total) { progreso->iniciado(total), aplicar(progreso->porcentaje()); };
    ev.fragmento = [progreso, aplicar](long long bytes) { aplicar(progreso->fragmento(bytes)); };
    ev.terminado = [progreso, aplicar] { aplicar(progreso->terminado()); };
    // On success the updater restarts the program. Progress stays set, so the card keeps showing
    // the installation until then.
    m_actualizador->instalar(*m_oferta, ev, [this, vivo](Result<bool> r) {
        if (!vivo.lock())
            return;
        if (r.ok()) {
            m_actualizador->reiniciar();
            return;
        }
        // On failure, clearing progress and setting m_fallo turns the card back to ActualizarAhora
        // with NOTA_FALLO and the detail, so the button retries.
        m_progreso.reset();
        m_fallo = true;
        m_detalleFallo = r.error();
        actualizarTarjeta();
    });
}

// With no changelog entry, or an entry without changes, the dialog shows SIN_CAMBIOS instead; the
// date line appears only when the entry has a date.
void mostrarAvisoActualizado(QWidget* parent, const std::string& version, const Version* entrada)
{
    auto* d = new QDialog(parent);
    d->setObjectName("nvAvisoActualizado");
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(QStringLiteral("Caudalix"));
    auto* l = new QVBoxLayout(d);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(10);
    auto* t = plainLabel("¡Actualizado a la versión " + version + "!", "nvAvisoTitulo", d);
    t->setStyleSheet("font-family: 'Barlow Condensed'; font-size: 22px; font-weight: 700;");
    l->addWidget(t);
    if (entrada && !entrada->fecha.empty())
        l->addWidget(plainLabel(entrada->fecha, "cxHint", d));
    l->addWidget(plainLabel("Esto es lo nuevo:", "nvAvisoSub", d));
    if (entrada && !entrada->cambios.empty()) {
        for (const std::string& c : entrada->cambios)
            l->addWidget(envuelto("✓  " + c, "nvCambio", d));
    } else {
        l->addWidget(envuelto(SIN_CAMBIOS, "nvCambio", d));
    }
    auto* ok = ui::button("Entendido", d, true);
    ok->setObjectName("nvEntendido");
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pie->addWidget(ok);
    l->addLayout(pie);
    d->setMinimumWidth(420);
    // show rather than exec keeps the dialog non-modal. WA_DeleteOnClose frees it once Entendido
    // accepts it.
    d->show();
}

}  // namespace cx::news
