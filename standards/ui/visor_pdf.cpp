/*
 * Shows a PDF as an overlay across its parent window, with page and zoom controls on a centered
 * panel. The constructor loads the rendering engine from a module and builds the panel. `abrir`
 * gets the bytes by an https download or from a local file through the host, while `abrirBytes`
 * takes them directly. `cargarBytes` gives the engine an in-memory buffer, finds the first page
 * that contains the search, and requests a drawing. The engine answers through a callback. That
 * callback checks the request number and page kept in `m_pedido` and `m_pagina`, and paints the
 * hits stored in `m_marcas` over the image.
 */
#include "visor_pdf.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "archivos_host.h"
#include "common/ui/widgets.h"
#include "host/host_commands.h"
#include "common/modulo.h"
#include "standards/plegado.h"
#include "standards/visor.h"

namespace cx::normas {

using ui::qs;

namespace {

// A team PDF larger than this is not downloaded into memory.
constexpr qint64 MAX_DESCARGA = 256ll * 1024 * 1024;

// Buttons never take focus, so the arrow keys always reach `keyPressEvent` after a click.
QPushButton* control(const QString& t, const char* nombre, QWidget* padre)
{
    auto* b = ui::button(t.toStdString(), padre);
    b->setObjectName(nombre);
    b->setFocusPolicy(Qt::NoFocus);  // the arrows turn pages, wherever the click went
    return b;
}

}  // namespace

// Looks up a factory function in the viewer module and calls it; the unique_ptr owns the engine.
// On failure it returns null and, if asked, writes the module's reason or a generic message.
std::unique_ptr<MotorPdf> crearMotorPdf(QString* error)
{
    using Crear = MotorPdf* (*)();
    std::string razon;
    const auto crear = reinterpret_cast<Crear>(funcionDeModulo(CX_PDF_VISTA_MODULO, CX_PDF_VISTA_FUNCION, razon));
    MotorPdf* motor = crear ? crear() : nullptr;
    if (!motor && error)
        *error = qs(razon.empty() ? std::string("No se pudo iniciar el visor de PDF.") : razon);
    return std::unique_ptr<MotorPdf>(motor);
}

// `WA_DeleteOnClose` makes every way of closing destroy the viewer, and `StrongFocus` lets it
// receive the page keys.
VisorPdf::VisorPdf(QWidget* ventana, const Norma& norma, const QString& consulta, const ServiciosNormas& servicios)
    : QWidget(ventana), m_norma(norma), m_consulta(consulta), m_s(servicios), m_escala(ESCALA_INICIAL)
{
    setObjectName("nmVisor");
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("QWidget#nmVisor { background: rgba(0, 0, 0, 0.55); }");
    m_motor = crearMotorPdf(&m_errorMotor);
    if (m_motor)
        m_motor->alDibujar([this](int pagina, const QImage& imagen, quint64 pedido) {
            if (pedido != m_pedido || pagina != m_pagina)
                return;  // a drawing of a page or zoom no longer shown
            QImage img = imagen;
            // The hit polygons are in page points. Scaling by `m_escala * dpr`, the same factor
            // `dibujar` uses to size the image, puts them on the right pixels: with scale 1.5 and
            // dpr 2, a point at x = 100 lands at pixel 300.
            const qreal dpr = devicePixelRatioF();
            if (!m_marcas.value(pagina).isEmpty()) {
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 213, 0, 110));
                p.scale(m_escala * dpr, m_escala * dpr);
                for (const QPolygonF& poligono : m_marcas.value(pagina))
                    p.drawPolygon(poligono);
            }
            // Tagging the image with the ratio makes the label show it at logical size, sharp on
            // high-density screens.
            img.setDevicePixelRatio(dpr);
            m_imagen->setPixmap(QPixmap::fromImage(img));
            // Resizing the label to its new pixmap is what lets the scroll area scroll over a
            // large page.
            m_imagen->resize(m_imagen->sizeHint());
        });

    m_panel = new QFrame(this);
    m_panel->setObjectName("cxCard");
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    auto* v = new QVBoxLayout(m_panel);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(10);
    // "NCh 1105 — Alcantarillado…" already names its number: it is not said twice.
    const bool conNumero = norma.numero.empty() || norma.titulo.rfind(norma.numero, 0) == 0;
    auto* titulo = new QLabel(qs(conNumero ? norma.titulo : norma.numero + " — " + norma.titulo), m_panel);
    titulo->setObjectName("cxCardTitle");
    titulo->setTextFormat(Qt::PlainText);
    titulo->setWordWrap(true);
    v->addWidget(titulo);

    auto* barra = new QHBoxLayout();
    barra->setSpacing(6);
    m_anterior = control("Anterior", "nmAnterior", m_panel);
    connect(m_anterior, &QPushButton::clicked, this, [this] { irA(pagina() - 1); });
    m_indicador = new QLabel("—", m_panel);
    m_indicador->setObjectName("nmPagina");
    m_indicador->setMinimumWidth(70);
    m_indicador->setAlignment(Qt::AlignCenter);
    m_siguiente = control("Siguiente", "nmSiguiente", m_panel);
    connect(m_siguiente, &QPushButton::clicked, this, [this] { irA(pagina() + 1); });
    m_alejar = control("Alejar", "nmAlejar", m_panel);
    connect(m_alejar, &QPushButton::clicked, this, [this] { alejar(); });
    m_zoom = new QLabel(m_panel);
    m_zoom->setObjectName("nmZoom");
    m_zoom->setMinimumWidth(52);
    m_zoom->setAlignment(Qt::AlignCenter);
    m_acercar = control("Acercar", "nmAcercar", m_panel);
    connect(m_acercar, &QPushButton::clicked, this, [this] { acercar(); });
    auto* externo = control("Abrir en lector del sistema", "nmLectorSistema", m_panel);
    // A document kept in memory has no file nor address for the system's reader.
    externo->setVisible(!norma.url.empty() || !norma.archivo.empty());
    connect(externo, &QPushButton::clicked, this, [this] { abrirExterno(); });
    auto* cerrar = control("Cerrar", "nmCerrar", m_panel);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget* w : std::initializer_list<QWidget*>{m_anterior, m_indicador, m_siguiente})
        barra->addWidget(w);
    barra->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{m_alejar, m_zoom, m_acercar})
        barra->addWidget(w);
    barra->addStretch(1);
    barra->addWidget(externo);
    barra->addWidget(cerrar);
    v->addLayout(barra);

    m_estado = new QLabel("Cargando PDF…", m_panel);
    m_estado->setObjectName("cxHint");
    m_estado->setAlignment(Qt::AlignCenter);
    v->addWidget(m_estado);
    m_externo = control("Abrir externo", "nmAbrirExterno", m_panel);
    m_externo->hide();
    connect(m_externo, &QPushButton::clicked, this, [this] { abrirExterno(); });
    v->addWidget(m_externo, 0, Qt::AlignHCenter);

    m_area = new QScrollArea(m_panel);
    m_area->setObjectName("nmPaginaArea");
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setStyleSheet("QScrollArea#nmPaginaArea { background: #525659; border: none; border-radius: 8px; }");
    m_imagen = new QLabel(m_area);
    m_imagen->setObjectName("nmImagen");
    m_imagen->setStyleSheet("background: white;");
    m_area->setWidget(m_imagen);
    m_area->hide();
    v->addWidget(m_area, 1);
    // Watching the window's resizes lets `colocar` keep the overlay covering it.
    if (ventana)
        ventana->installEventFilter(this);
    // Until a PDF loads, the indicator shows "—" and both page buttons are disabled.
    actualizarControles();
}

VisorPdf::~VisorPdf()
{
    // The engine reads the buffer and its bytes: it goes first.
    m_motor.reset();
}

// The overlay covers the whole parent, and the panel is centered at 96% of its width and 90% of
// its height, capped at 960 × 920. For example, an 800 × 600 window gives a 768 × 540 panel at
// (16, 30).
void VisorPdf::colocar()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    const int w = std::min(960, static_cast<int>(width() * 0.96));
    const int h = std::min(static_cast<int>(height() * 0.90), 920);
    m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

bool VisorPdf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        colocar();
    return QWidget::eventFilter(watched, event);
}

// A press outside the panel closes the viewer; presses inside reach the panel's children instead.
void VisorPdf::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void VisorPdf::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Right: irA(pagina() + 1); return;
    case Qt::Key_Left: irA(pagina() - 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

// An address takes precedence over a local file, and an entry with neither fails at once.
void VisorPdf::abrir()
{
    colocar();
    show();
    raise();
    setFocus();
    if (!m_norma.url.empty()) {
        // Team PDFs come from the platform over https only; any other address is refused.
        if (!direccionSegura(m_norma.url)) {
            fallar();
            return;
        }
        m_red = new QNetworkAccessManager(this);
        QNetworkRequest pedido(QUrl(qs(m_norma.url)));
        // Every load goes to the network, not to a cache. Redirects from https to a less secure
        // scheme are refused.
        pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        pedido.setTransferTimeout(30000);
        QNetworkReply* r = m_red->get(pedido);
        // The lambda's context is the reply itself. Aborting past the size limit still ends in
        // `finished`, with an error, which leads to `fallar`.
        connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 recibidos, qint64) {
            if (recibidos > MAX_DESCARGA)
                r->abort();
        });
        connect(r, &QNetworkReply::finished, this, [this, r] {
            // The reply is still emitting its signal, so it is released later rather than deleted
            // here.
            r->deleteLater();
            // A redirect may only lead to another https address.
            if (r->error() != QNetworkReply::NoError || r->url().scheme() != "https") {
                fallar();
                return;
            }
            cargarBytes(r->readAll());
        });
        return;
    }
    if (m_norma.archivo.empty()) {
        fallar();
        return;
    }
    // A local entry is read through the host's file commands; any read error shows the failure
    // state.
    ArchivosHost archivos(*m_s.host);
    auto bytes = archivos.leerBytes(m_norma.archivo);
    if (!bytes.ok()) {
        fallar();
        return;
    }
    cargarBytes(QByteArray::fromStdString(bytes.value()));
}

void VisorPdf::abrirBytes(const QByteArray& bytes)
{
    colocar();
    show();
    raise();
    setFocus();
    cargarBytes(bytes);
}

// The bytes are kept in a member because the buffer and the engine read them for as long as the
// viewer lives. The buffer is closed first because `QBuffer::setBuffer` has no effect on an open
// buffer.
bool VisorPdf::cargarBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    m_buffer.close();
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    if (!m_motor || !m_motor->cargar(&m_buffer)) {
        fallar();
        return false;
    }
    m_listo = true;
    m_estado->hide();
    m_area->show();
    // The search returns 0 when nothing matches, so the viewer then opens on the first page.
    m_pagina = std::max(0, buscarPrimeraPagina());
    dibujar();
    actualizarControles();
    return true;
}

// Before loading, the page count is 0, so the next and previous buttons stay disabled.
int VisorPdf::paginas() const
{
    return m_listo ? m_motor->paginas() : 0;
}

const QList<QPolygonF>& VisorPdf::marcas(int pagina) const
{
    // Pages without hits return a static empty list, so the returned reference is always valid.
    static const QList<QPolygonF> ninguna;
    auto it = m_marcas.find(pagina);
    return it == m_marcas.end() ? ninguna : *it;
}

// Scans the pages in order and searches the folded page text for the folded query. Each hit's
// folded offsets are mapped back to UTF-8 and then to UTF-16 positions, and the engine turns them
// into polygons. Only the first page with any polygon is stored and returned. For example, in
// "Cañería" the hit "ería" starts at byte 4 but at UTF-16 position 3, because "ñ" takes two bytes.
int VisorPdf::buscarPrimeraPagina()
{
    const Aguja aguja(plegarConsulta(m_consulta.toStdString()));
    if (aguja.vacia())
        return 0;
    for (int p = 0; p < m_motor->paginas(); ++p) {
        const QString pagina = m_motor->texto(p);
        const std::string utf8 = pagina.toStdString();
        const TextoPlegado plegado(utf8);
        QList<QPolygonF> zonas;
        for (std::size_t desde = 0;;) {
            const auto t = aguja.buscar(plegado.plegado(), desde);
            if (!t)
                break;
            const std::size_t a = plegado.aOriginal(utf8, t->inicio);
            const std::size_t b = plegado.aOriginal(utf8, t->fin);
            // The page's characters are counted in UTF-16 units, as the PDF library counts them.
            const int inicio = static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(a)).size());
            const int largo =
                static_cast<int>(QString::fromUtf8(utf8.data() + a, static_cast<qsizetype>(b - a)).size());
            // A length of at least one character keeps a hit from producing no area.
            zonas += m_motor->zonas(p, inicio, std::max(1, largo));
            // An empty match moves forward one byte, so the loop cannot stay on the same position.
            desde = t->fin > t->inicio ? t->fin : t->inicio + 1;
        }
        if (!zonas.isEmpty()) {
            m_marcas.insert(p, zonas);
            return p;
        }
    }
    return 0;
}

void VisorPdf::fallar()
{
    m_listo = false;
    m_area->hide();
    // Without its engine the viewer says why (a damaged installation), else the PDF is at fault.
    m_estado->setText(m_motor ? QString("No se pudo abrir el PDF.") : m_errorMotor);
    m_estado->show();
    // "Abrir externo" appears only when there is an address or a file to hand to the system's
    // reader.
    m_externo->setVisible(!m_norma.url.empty() || !m_norma.archivo.empty());
    actualizarControles();
}

void VisorPdf::dibujar()
{
    if (!m_listo)
        return;
    const QSizeF puntos = m_motor->tamano(m_pagina);
    const qreal dpr = devicePixelRatioF();
    // The requested size is in device pixels. A 595 × 842 page at scale 1 and dpr 2 asks for 1190
    // × 1684.
    const QSize tamano = (puntos * m_escala * dpr).toSize();
    // A new request makes any drawing still in progress count for nothing.
    m_pedido = m_motor->pedir(m_pagina, tamano);
}

void VisorPdf::irA(int p)
{
    if (!m_listo)
        return;
    // The requested page is clamped to the document and turned back into the zero-based
    // `m_pagina`. A request for the current page, as at either end, redraws nothing.
    const int nueva = paginaDentro(p, paginas()) - 1;
    if (nueva == m_pagina)
        return;
    m_pagina = nueva;
    // A new page is shown from its top.
    m_area->verticalScrollBar()->setValue(0);
    dibujar();
    actualizarControles();
}

void VisorPdf::alejar()
{
    // The helper gives the next zoom step. Redrawing issues a new request, so any drawing at the
    // old scale that arrives later is discarded.
    m_escala = normas::alejar(m_escala);
    dibujar();
    actualizarControles();
}

void VisorPdf::acercar()
{
    m_escala = normas::acercar(m_escala);
    dibujar();
    actualizarControles();
}

// The zoom buttons stop at `ESCALA_MIN` and `ESCALA_MAX`, and the page buttons stop at the first
// and last page.
void VisorPdf::actualizarControles()
{
    m_indicador->setText(m_listo ? QString("%1 / %2").arg(pagina()).arg(paginas()) : QStringLiteral("—"));
    m_anterior->setEnabled(m_listo && pagina() > 1);
    m_siguiente->setEnabled(m_listo && pagina() < paginas());
    m_zoom->setText(QString("%1 %").arg(porcentaje(m_escala)));
    m_alejar->setEnabled(m_escala > ESCALA_MIN);
    m_acercar->setEnabled(m_escala < ESCALA_MAX);
}

void VisorPdf::abrirExterno()
{
    // If `destinoExterno` finds no target, or the host cannot open it, the failure goes to the
    // shell's message only when one was provided.
    const auto destino = destinoExterno(m_norma);
    const bool ok = destino && m_s.host->openFile(*destino).ok();
    if (!ok && m_s.aviso)
        m_s.aviso(false, "No se pudo abrir el PDF en el lector del sistema.");
}

}  // namespace cx::normas
