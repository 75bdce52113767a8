/*
 * Builds and runs the standards library screen. From its services it builds its own file access,
 * PDF text extractor and Biblioteca, plus a publisher for team standards when a platform and keys
 * are given. construir lays out the widgets once; mostrar rebuilds the card lists from scratch out
 * of two indexes: m_locales, the local catalog loaded by refrescar, and m_equipo, the team
 * standards that cargarEquipo fetches after every catalog load. The search box, the category chips
 * and "Mostrar más" only change the filter or m_limite and then call mostrar. Request counters,
 * the shared m_vivo flag and thread waits in the destructor keep late work from reaching a stale
 * or destroyed screen.
 */
#include "normas_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <random>

#include "archivos_host.h"
#include "common/ui/flow_layout.h"
#include "common/ui/widgets.h"
#include "extractor_pdf.h"
#include "host/host_commands.h"
#include "muestras_pdf.h"
#include "norma_dialogo.h"
#include "visor_pdf.h"

namespace cx::normas {

using ui::qs;

namespace {

// Maximum width of the content column in pixels; the zero-stretch items on both sides of it centre
// it in the scroll area.
constexpr int ANCHO_CONTENIDO = 1000;
// Cards built at once; "Mostrar más" adds as many again, so a keystroke never builds hundreds.
constexpr int TARJETAS_POR_VEZ = 30;

// Plain text, so titles or numbers containing markup characters are shown literally.
QLabel* texto(const QString& t, const char* nombre, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    return l;
}

// The extra style goes inside the same QLabel rule after the base properties, so it can override
// padding or border.
QLabel* etiqueta(const QString& t, const QString& estilo, QWidget* padre)
{
    auto* l = texto(t, "nmTag", padre);
    l->setStyleSheet(
        "QLabel { border-radius: 6px; padding: 1px 8px; font-size: 12px; font-weight: 700; " + estilo + " }");
    return l;
}

QLabel* etiquetaCategoria(const std::string& categoria, QWidget* padre)
{
    // The background comes from colorCategoria, with white text on top.
    return etiqueta(qs(categoria), QString("background: %1; color: white;").arg(colorCategoria(categoria)), padre);
}

QString estiloChip(const QString& color)
{
    // %1 appears twice: it is the outline colour when unchecked and the fill when checked.
    return QString(
        "QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; background: transparent; "
        "font-weight: 600; } QPushButton:checked { background: %1; color: white; }")
        .arg(color);
}

QPushButton* boton(const QString& t, const char* nombre, QWidget* padre, const QString& ayuda = {})
{
    auto* b = ui::button(t.toStdString(), padre);
    b->setObjectName(nombre);
    // The tooltip is set only for a non-empty help text.
    if (!ayuda.isEmpty())
        b->setToolTip(ayuda);
    return b;
}

}  // namespace

// m_vivo starts true; asynchronous callbacks hold only a weak_ptr to it, and the destructor sets
// it false. The host and the clock in the services are dereferenced unconditionally, so they must
// be set.
NormasScreen::NormasScreen(ServiciosNormas servicios, QWidget* parent)
    : QScrollArea(parent), m_s(std::move(servicios)), m_vivo(std::make_shared<bool>(true))
{
    m_archivos = std::make_unique<ArchivosHost>(*m_s.host);
    m_extractor = std::make_unique<ExtractorPdf>();
    std::random_device rd;
    // One generator, seeded once, is shared through a shared_ptr, so every copy of the lambda that
    // Biblioteca keeps draws from the same sequence.
    auto azar = std::make_shared<std::mt19937>(rd());
    m_biblioteca = std::make_unique<Biblioteca>(
        *m_archivos, *m_extractor, m_s.carpetaDatos.toStdString(), *m_s.reloj, [azar] { return (*azar)(); });
    m_biblioteca->setPdfDeMuestra(pdfDeMuestra);
    // Without both a platform and keys there is no publisher, and tarjeta then never offers
    // Publicar or Quitar.
    if (m_s.plataforma && m_s.claves)
        m_publicador = std::make_unique<PublicadorNormas>(*m_s.plataforma, *m_s.claves, *m_archivos);
    construir();
}

NormasScreen::~NormasScreen()
{
    *m_vivo = false;
    // Saves and catalog loads use m_biblioteca, which dies with the members after this body runs,
    // so each one is joined here.
    for (NormaDialogo* d : findChildren<NormaDialogo*>())
        d->esperar();
    for (const QPointer<QThread>& h : m_hilos)
        if (h)
            h->wait();
}

bool NormasScreen::admin() const
{
    // An empty esAdmin callable means not an administrator. It is asked again on each rebuild, so
    // a role change shows up on the next mostrar.
    return m_s.esAdmin && m_s.esAdmin();
}

void NormasScreen::construir()
{
    setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so the centred column can reflow.
    setWidgetResizable(true);
    auto* cuerpo = new QWidget(this);
    cuerpo->setObjectName("shMain");
    auto* exterior = new QHBoxLayout(cuerpo);
    exterior->setContentsMargins(28, 24, 28, 24);
    auto* contenido = new QWidget(cuerpo);
    contenido->setMaximumWidth(ANCHO_CONTENIDO);
    exterior->addStretch(0);
    exterior->addWidget(contenido, 1);
    exterior->addStretch(0);
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // 1. Title, count and the action of the role.
    auto* cabecera = new QHBoxLayout();
    auto* titulos = new QVBoxLayout();
    titulos->setSpacing(2);
    titulos->addWidget(texto("Biblioteca de Normas", "shScreenTitle", contenido));
    m_conteo = new QLabel(contenido);
    m_conteo->setObjectName("cxHint");
    m_conteo->setTextFormat(Qt::RichText);
    m_conteo->setWordWrap(true);
    titulos->addWidget(m_conteo);
    cabecera->addLayout(titulos, 1);
    // Always created; mostrar shows it for administrators and the "Solo lectura" tag otherwise.
    m_agregar = ui::button("Agregar norma", contenido, true);
    m_agregar->setObjectName("nmAgregar");
    connect(m_agregar, &QPushButton::clicked, this, [this] { abrirDialogo(nullptr); });
    cabecera->addWidget(m_agregar, 0, Qt::AlignTop);
    m_soloLectura =
        etiqueta("Solo lectura", "border: 1px solid #64748b; color: #64748b; padding: 4px 10px;", contenido);
    m_soloLectura->setObjectName("nmSoloLectura");
    cabecera->addWidget(m_soloLectura, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    // 2. The search box.
    m_busqueda = new QLineEdit(contenido);
    m_busqueda->setObjectName("nmBuscar");
    m_busqueda->setPlaceholderText("Buscar… ej: 2485, incendio, pérdida de carga, diámetro…");
    m_busqueda->setClearButtonEnabled(true);
    // Every edit of the search goes back to the first batch of cards.
    connect(m_busqueda, &QLineEdit::textChanged, this, [this] {
        m_limite = TARJETAS_POR_VEZ;
        mostrar();
    });
    col->addWidget(m_busqueda);

    // 3. The category chips.
    auto* chips = new QWidget(contenido);
    auto* flujo = new ui::FlowLayout(chips, 0, 8, 8);
    // "Todas" comes first, then the categories in CATEGORIAS order. setCategoria later matches
    // chips by their text, so chip texts must equal the names compared against entries.
    std::vector<std::pair<QString, QString>> todas = {{"Todas", COLOR_TODAS}};
    for (const Categoria& c : CATEGORIAS)
        todas.emplace_back(c.nombre, c.color);
    for (const auto& [nombre, color] : todas) {
        auto* chip = ui::button(nombre.toStdString(), chips);
        chip->setObjectName("nmChip");
        chip->setCheckable(true);
        chip->setChecked(nombre == m_categoria);
        chip->setStyleSheet(estiloChip(color));
        // The name is copied into the lambda; the structured binding refers into a vector local to
        // construir.
        connect(chip, &QPushButton::clicked, this, [this, n = nombre] { setCategoria(n); });
        flujo->addWidget(chip);
        m_chips.push_back(chip);
    }
    col->addWidget(chips);

    // 4. How to reorder.
    m_ayudaOrden = new QLabel("Para reordenar con ▲▼, seleccione <b>Todas</b> y limpie la búsqueda.", contenido);
    m_ayudaOrden->setObjectName("cxHint");
    m_ayudaOrden->setWordWrap(true);
    col->addWidget(m_ayudaOrden);

    // 5 and 6. The team standards and the local list, rebuilt on every change.
    m_listas = new QWidget(contenido);
    m_listasLayout = new QVBoxLayout(m_listas);
    m_listasLayout->setContentsMargins(0, 0, 0, 0);
    m_listasLayout->setSpacing(10);
    col->addWidget(m_listas);
    col->addStretch(1);
    setWidget(cuerpo);
    // First build before any catalog is read; the load itself starts when the screen is shown.
    m_limite = TARJETAS_POR_VEZ;
    mostrar();
}

void NormasScreen::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only shows the application causes reload the catalog.
    if (!event->spontaneous())
        refrescar();
}

void NormasScreen::refrescar()
{
    // While loading, mostrar shows "Cargando…" and a count of 0.
    m_cargando = true;
    mostrar();
    // Reading the catalog and folding its texts takes a moment with hundreds of standards: off
    // the interface thread, the newest request winning.
    const int pedido = ++m_pedidoCatalogo;
    struct Carga {
        // Initialised to a failure only so that Carga can be built; the worker replaces it before
        // the handler reads it.
        Result<std::vector<Norma>> catalogo = Result<std::vector<Norma>>::failure("");
        IndiceNormas indice;
    };
    auto carga = std::make_shared<Carga>();
    Biblioteca* bib = m_biblioteca.get();
    // With no catalog file yet, the load runs right here instead of on a worker. It still took a
    // number above, so any older thread's result is discarded.
    if (!m_archivos->existe(bib->rutaCatalogo())) {
        // First use: the samples' PDFs are drawn with the interface's fonts, which only the
        // interface thread may use. Four short entries: at once.
        carga->catalogo = bib->cargar();
        if (carga->catalogo.ok())
            m_locales = IndiceNormas(std::move(carga->catalogo.value()));
        m_errorCatalogo = carga->catalogo.ok() ? QString() : qs(carga->catalogo.error());
        m_cargando = false;
        mostrar();
        // The team list is fetched after the local one in both paths.
        cargarEquipo();
        return;
    }
    // The raw library pointer stays valid because the destructor waits on every thread kept in
    // m_hilos.
    QThread* hilo = QThread::create([carga, bib] {
        carga->catalogo = bib->cargar();
        // The index, and so the folding of the texts, is built on the worker rather than on the
        // interface thread.
        if (carga->catalogo.ok())
            carga->indice = IndiceNormas(std::move(carga->catalogo.value()));
    });
    connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    // This handler's context is the screen, so it runs queued on the interface thread and is
    // dropped if the screen is destroyed first.
    connect(hilo, &QThread::finished, this, [this, carga, pedido] {
        if (pedido != m_pedidoCatalogo)
            return;
        m_errorCatalogo = carga->catalogo.ok() ? QString() : qs(carga->catalogo.error());
        // When the load failed, the index was never filled, so m_locales becomes empty and mostrar
        // shows the error instead of a list.
        m_locales = std::move(carga->indice);
        m_cargando = false;
        mostrar();
        cargarEquipo();
    });
    // Threads that already deleted themselves leave null QPointers; they are pruned so the list
    // does not grow with every refresh.
    m_hilos.erase(
        std::remove_if(m_hilos.begin(), m_hilos.end(), [](const QPointer<QThread>& h) { return !h; }), m_hilos.end());
    m_hilos.emplace_back(hilo);
    hilo->start();
}

void NormasScreen::cargarEquipo()
{
    // Without a platform, m_equipo keeps what it had, empty at first.
    if (!m_s.plataforma)
        return;
    const int pedido = ++m_pedidoEquipo;
    std::weak_ptr<bool> vivo = m_vivo;
    cargarNormasEquipo(*m_s.plataforma, [this, vivo, pedido](std::vector<Norma> equipo) {
        // The reply may come after the screen is gone or after a newer request, so the flag and
        // the number are both checked before using this.
        if (vivo.expired() || !*vivo.lock() || pedido != m_pedidoEquipo)
            return;
        m_equipo = IndiceNormas(std::move(equipo));
        mostrar();
    });
}

void NormasScreen::setBusqueda(const QString& t)
{
    // QLineEdit only emits textChanged when the text actually differs, so setting the same text
    // causes no rebuild.
    m_busqueda->setText(t);
}

void NormasScreen::setCategoria(const QString& categoria)
{
    m_categoria = categoria;
    for (QPushButton* chip : m_chips)
        chip->setChecked(chip->text() == categoria);
    m_limite = TARJETAS_POR_VEZ;
    mostrar();
}

void NormasScreen::mostrar()
{
    const bool esAdmin = admin();
    const QString consulta = m_busqueda->text();
    // Any non-blank search or category other than "Todas" counts as filtering, which hides the
    // reorder arrows: positions in a filtered list are not catalog positions.
    const bool filtrando = !consulta.trimmed().isEmpty() || m_categoria != "Todas";
    m_agregar->setVisible(esAdmin);
    m_soloLectura->setVisible(!esAdmin);
    m_ayudaOrden->setVisible(esAdmin && filtrando);
    m_conteo->setText(QString("%1 norma(s) · busque por número, categoría o <b>texto dentro del PDF</b>")
                          .arg(m_cargando ? 0 : static_cast<int>(m_locales.normas().size())));

    // Rebuilt whole: the old cards leave the screen at once, so a click can never reach a stale
    // entry, and are deleted later (the button being clicked may be one of them).
    m_listas->setUpdatesEnabled(false);
    // Each old widget is hidden and detached at once but deleted later, since the clicked button
    // that led here may be one of them. The layout item itself is freed right away.
    while (QLayoutItem* item = m_listasLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const std::string q = consulta.toStdString();
    // A plain string comparison of the entry's category with the selected chip name.
    const auto enCategoria = [&](const Norma& n) { return m_categoria == "Todas" || qs(n.categoria) == m_categoria; };

    // 5. Team standards that match.
    std::vector<Resultado> equipo;
    // Each Resultado indexes into that index's normas(). The category filter runs after the search
    // and keeps the search's order.
    for (Resultado& r : m_equipo.buscar(q))
        if (enCategoria(m_equipo.normas()[r.indice]))
            equipo.push_back(std::move(r));
    // The team section appears only when something matches; it has no empty-state message.
    if (!equipo.empty()) {
        auto* titulo = new QLabel(
            QString("📚 Normas del equipo (%1) <span style='font-weight:400'>· publicadas por el administrador</span>")
                .arg(equipo.size()),
            m_listas);
        titulo->setObjectName("cxCardTitle");
        m_listasLayout->addWidget(titulo);
        for (const Resultado& r : equipo)
            m_listasLayout->addWidget(tarjeta(m_equipo.normas()[r.indice], r, false, 0, 0));
    }

    // 6. The local list.
    if (m_cargando) {
        m_listasLayout->addWidget(texto("Cargando…", "cxHint", m_listas));
    } else if (!m_errorCatalogo.isEmpty()) {
        // On a read error the list is replaced by the message, and the stored catalog is left as
        // it was.
        auto* e = texto("No se pudo leer el catálogo de normas («" + m_errorCatalogo
                + "»). El archivo normas.json se conserva sin cambios; revíselo o restáurelo desde un respaldo.",
            "cxError", m_listas);
        e->setWordWrap(true);
        m_listasLayout->addWidget(e);
    } else {
        std::vector<Resultado> locales;
        for (Resultado& r : m_locales.buscar(q))
            if (enCategoria(m_locales.normas()[r.indice]))
                locales.push_back(std::move(r));
        // This also shows for an empty catalog with a blank search, with nothing between the
        // quotes.
        if (locales.empty()) {
            auto* l = texto("Sin resultados para “" + consulta.trimmed() + "”.", "cxHint", m_listas);
            l->setWordWrap(true);
            m_listasLayout->addWidget(l);
        }
        // r.indice is a position in the whole catalog, which is only meaningful for reordering
        // when nothing is filtered; otherwise -1 suppresses the arrows.
        const bool ordenar = esAdmin && !filtrando;
        const int total = static_cast<int>(m_locales.normas().size());
        // With 75 matches and m_limite at 30, 30 cards show plus "Mostrar más (30 de 75)". Two
        // clicks raise the limit to 90, and then all 75 show with no button.
        const int hasta = std::min<int>(static_cast<int>(locales.size()), m_limite);
        for (int i = 0; i < hasta; ++i) {
            const Resultado& r = locales[static_cast<std::size_t>(i)];
            m_listasLayout->addWidget(
                tarjeta(m_locales.normas()[r.indice], r, true, ordenar ? static_cast<int>(r.indice) : -1, total));
        }
        if (hasta < static_cast<int>(locales.size())) {
            auto* mas = boton(QString("Mostrar más (%1 de %2)").arg(hasta).arg(locales.size()), "nmMas", m_listas);
            connect(mas, &QPushButton::clicked, this, [this] {
                // The next click rebuilds every card, not only the new batch.
                m_limite += TARJETAS_POR_VEZ;
                mostrar();
            });
            m_listasLayout->addWidget(mas, 0, Qt::AlignHCenter);
        }
    }
    // Painting was suspended during the rebuild so it repaints once.
    m_listas->setUpdatesEnabled(true);
}

// local selects the action set. posicion -1 means no ▲▼ buttons, and total lets ▼ be disabled on
// the last entry.
QWidget* NormasScreen::tarjeta(const Norma& n, const Resultado& r, bool local, int posicion, int total)
{
    auto* card = new QFrame(m_listas);
    card->setObjectName("cxCard");
    card->setProperty("normaId", qs(n.id));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);

    auto* arriba = new QHBoxLayout();
    arriba->setSpacing(8);
    arriba->addWidget(etiquetaCategoria(n.categoria, card));
    auto* numero = texto(qs(n.numero), "nmNumero", card);
    numero->setStyleSheet("font-family: 'JetBrains Mono'; font-weight: 700; font-size: 13px;");
    arriba->addWidget(numero);
    if (n.central)
        arriba->addWidget(etiqueta("Equipo", "background: #1565c0; color: white;", card));
    if (n.ejemplo)
        arriba->addWidget(etiqueta("ejemplo", "border: 1px solid #64748b; color: #64748b;", card));
    // Flags only local entries that have a file whose extracted text came out empty.
    if (local && !n.archivo.empty() && n.texto.empty())
        arriba->addWidget(etiqueta(SIN_TEXTO_BUSCABLE, "background: rgba(217,119,6,0.16); color: #d97706;", card));
    arriba->addStretch(1);

    // The actions, at the right of the tags.
    const bool esAdmin = admin();
    if (!local) {
        auto* ver = boton("Ver", "nmVer", card, "Ver PDF en la app");
        // n is copied into each lambda because the Norma it refers to lives in an index that may
        // be replaced before the click.
        connect(ver, &QPushButton::clicked, this, [this, n] { this->ver(n); });
        arriba->addWidget(ver);
        if (esAdmin && m_publicador) {
            auto* quitar = boton("Quitar", "nmQuitar", card, "Quitar de las normas del equipo");
            // The button is passed on so the handler can show progress on it while the removal
            // runs.
            connect(quitar, &QPushButton::clicked, this, [this, n, quitar] { quitarDelEquipo(n, quitar); });
            arriba->addWidget(quitar);
        }
    } else {
        if (!n.archivo.empty()) {
            auto* ver = boton("Ver", "nmVer", card, "Ver PDF en la app");
            connect(ver, &QPushButton::clicked, this, [this, n] { this->ver(n); });
            arriba->addWidget(ver);
        } else {
            arriba->addWidget(texto("sin PDF", "cxHint", card));
        }
        if (esAdmin) {
            if (!n.archivo.empty() && m_publicador) {
                auto* pub = boton("Publicar", "nmPublicar", card, "Publicar al equipo (todos lo verán)");
                connect(pub, &QPushButton::clicked, this, [this, n, pub] { publicar(n, pub); });
                arriba->addWidget(pub);
            }
            auto* editar = boton("Editar", "nmEditar", card);
            connect(editar, &QPushButton::clicked, this, [this, n] { abrirDialogo(&n); });
            arriba->addWidget(editar);
            auto* borrar = boton("Eliminar", "nmEliminar", card);
            connect(borrar, &QPushButton::clicked, this, [this, n] { eliminar(n); });
            arriba->addWidget(borrar);
            if (posicion >= 0) {
                auto* subir = boton("▲", "nmSubir", card, "Subir");
                // ▲ is off for the first entry and ▼ for the last: with 4 entries, position 3 gets
                // a disabled ▼.
                subir->setEnabled(posicion > 0);
                connect(subir, &QPushButton::clicked, this, [this, n] { mover(n, -1); });
                auto* bajar = boton("▼", "nmBajar", card, "Bajar");
                bajar->setEnabled(posicion < total - 1);
                connect(bajar, &QPushButton::clicked, this, [this, n] { mover(n, 1); });
                arriba->addWidget(subir);
                arriba->addWidget(bajar);
            }
        }
    }
    v->addLayout(arriba);

    auto* titulo = texto(qs(n.titulo), "nmTitulo", card);
    titulo->setWordWrap(true);
    titulo->setStyleSheet("font-weight: 700; font-size: 15px;");
    v->addWidget(titulo);
    if (r.fragmento) {
        auto* frag = texto("“" + qs(*r.fragmento) + "”", "nmFragmento", card);
        frag->setWordWrap(true);
        frag->setStyleSheet("font-style: italic; font-size: 13px; opacity: 0.85;");
        v->addWidget(frag);
    }
    return card;
}

void NormasScreen::ver(const Norma& n)
{
    // Over the whole content of the window (the shell), so it takes the shell's style.
    QWidget* sobre = this;
    // Climbs to the widget just below the top-level window, so the viewer covers the whole
    // window's content.
    while (sobre->parentWidget() && !sobre->parentWidget()->isWindow())
        sobre = sobre->parentWidget();
    auto* visor = new VisorPdf(sobre, n, m_busqueda->text(), m_s);
    visor->abrir();
}

void NormasScreen::abrirDialogo(const Norma* editar)
{
    // A child of the screen, so that the screen waits for a save still running when it goes.
    auto* d = new NormaDialogo(this, *m_biblioteca, *m_s.dialogos, editar);
    // After a save, a missing-text warning is shown when it applies, and the catalog is reloaded
    // so the new or edited entry appears.
    connect(d, &NormaDialogo::guardada, this, [this](bool sinTexto) {
        if (sinTexto && m_s.aviso)
            m_s.aviso(false,
                "El PDF no tiene texto (sin texto buscable): la norma solo se encontrará por título, "
                "número o categoría.");
        refrescar();
    });
    // open() shows the dialog window-modal and returns at once; the dialog deletes itself when it
    // closes.
    d->open();
}

void NormasScreen::publicar(const Norma& n, QPushButton* b)
{
    // The button stays disabled while the request runs, so the same entry is not published twice
    // at once.
    b->setEnabled(false);
    b->setText("⏳ Publicar");
    // The card may be rebuilt before the reply arrives, which deletes this button; the QPointer
    // then reads null and is skipped.
    QPointer<QPushButton> boton(b);
    std::weak_ptr<bool> vivo = m_vivo;
    // The title is captured as a value now, because n may not exist when the reply comes.
    m_publicador->publicar(n, [this, vivo, boton, titulo = qs(n.titulo)](const Result<bool>& r) {
        if (vivo.expired() || !*vivo.lock())
            return;
        if (boton) {
            boton->setEnabled(true);
            boton->setText("Publicar");
        }
        if (m_s.aviso)
            m_s.aviso(
                r.ok(), r.ok() ? "✓ \"" + titulo + "\" publicada al equipo." : "No se pudo publicar: " + qs(r.error()));
        // The reload only follows a successful publish; refrescar also fetches the team list
        // again.
        if (r.ok())
            refrescar();
    });
}

void NormasScreen::quitarDelEquipo(const Norma& n, QPushButton* b)
{
    QPointer<QPushButton> boton(b);
    std::weak_ptr<bool> vivo = m_vivo;
    // The confirmation answers later, so the liveness flag is checked in both this callback and
    // the removal's.
    m_s.preguntas->confirm("¿Quitar \"" + n.titulo + "\" de las normas del equipo?", [this, vivo, boton, n](bool si) {
        if (!si || vivo.expired() || !*vivo.lock())
            return;
        if (boton) {
            boton->setEnabled(false);
            boton->setText("⏳ Quitar");
        }
        m_publicador->quitar(n, [this, vivo, boton](const Result<bool>& r) {
            if (vivo.expired() || !*vivo.lock())
                return;
            if (boton) {
                boton->setEnabled(true);
                boton->setText("Quitar");
            }
            if (!r.ok() && m_s.aviso)
                m_s.aviso(false, "No se pudo quitar: " + qs(r.error()));
            // The list is reloaded whether or not the removal succeeded.
            refrescar();
        });
    });
}

void NormasScreen::eliminar(const Norma& n)
{
    std::weak_ptr<bool> vivo = m_vivo;
    // Only the id is captured; the deletion runs synchronously on the interface thread once
    // confirmed, and the list is reloaded either way.
    m_s.preguntas->confirm("¿Eliminar \"" + n.titulo + "\"?", [this, vivo, id = n.id](bool si) {
        if (!si || vivo.expired() || !*vivo.lock())
            return;
        auto r = m_biblioteca->eliminar(id);
        if (!r.ok() && m_s.aviso)
            m_s.aviso(false, "No se pudo eliminar: " + qs(r.error()));
        refrescar();
    });
}

void NormasScreen::mover(const Norma& n, int paso)
{
    const auto& lista = m_locales.normas();
    // The entry is looked up by id in the list as shown, not by the card's position.
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const Norma& x) { return x.id == n.id; });
    const auto i = static_cast<std::size_t>(it - lista.begin());
    const std::size_t j = paso < 0 ? i - 1 : i + 1;
    // A move up from the top or down from the bottom does nothing: with 4 entries, i = 3 and paso
    // 1 give j = 4, which is out of range.
    if (it == lista.end() || (paso < 0 && i == 0) || j >= lista.size())
        return;
    m_biblioteca->mover(n.id, paso);  // saved at once; the order shown stands even if that fails
    // The shown order is swapped in memory to match the move, without reloading the catalog.
    m_locales.intercambiar(i, j);
    mostrar();
}

}  // namespace cx::normas
