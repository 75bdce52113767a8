/*
 * Shows the projects report as an A4 paged preview in a layer, and from the same data saves a Word
 * document or prints it. refrescar reads the company settings and computes the figures, then
 * maquetar turns them into a QTextDocument with its pictures registered as resources and hands it
 * to the page view. guardarWord reuses the company and figures kept by the last refrescar. Saving
 * in the company dialog calls refrescar again, and the destructor detaches the page view before
 * the document is freed.
 */
#include "informe_vista.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "common/ui/pagina_view.h"
#include "common/ui/widgets.h"
#include "empresa_dialogo.h"
#include "host/file_dialogs.h"
#include "host/host_commands.h"
#include "informe_graficos.h"

namespace cx::organizer {

using ui::qs;

namespace {

// CSS pixels per millimetre, 96 per inch over 25.4 mm: the preview's 174 mm content width becomes
// 657 px once truncated.
constexpr double PX_POR_MM = 96.0 / 25.4;
// The page on screen: A4 210 × 297 mm with 18 mm inside; the print: A4 with 14 mm margins.
constexpr double ANCHO_A4 = 210, ALTO_A4 = 297, MARGEN_VISTA = 18, MARGEN_IMPRESION = 14;
// The pictures are drawn at three times their size on the page, so they stay sharp on paper.
constexpr double DENSIDAD = 3;
constexpr const char* TEXTO_WORD = "Word";
constexpr const char* TEXTO_WORD_OCUPADO = "⏳ Generando…";

QPageLayout disenoImpresion()
{
    // Used both for the dialog's printer and for the device the document is printed on, so the
    // layout and the page agree.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MARGEN_IMPRESION, MARGEN_IMPRESION, MARGEN_IMPRESION, MARGEN_IMPRESION), QPageLayout::Millimeter);
}

}  // namespace

QString mensajeWordGuardado(const QString& ruta)
{
    // Only the file name is shown, not the whole path.
    return "Informe Word guardado: " + QFileInfo(ruta).fileName();
}

QString mensajeWordFallido(const std::string& error)
{
    return "No se pudo guardar el informe Word: " + qs(error);
}

InformeVista::InformeVista(SolicitudInforme solicitud, ServiciosInforme s, QWidget* capa)
    : Capa(capa), m_solicitud(std::move(solicitud)), m_s(std::move(s))
{
    setObjectName("orgInformeVista");
    setAttribute(Qt::WA_StyledBackground, true);
    // Strong focus lets Escape reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // 1. The toolbar.
    auto* barra = new QFrame(this);
    barra->setObjectName("orgInformeBarra");
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(20, 10, 20, 10);
    fila->setSpacing(8);
    fila->addWidget(ui::plainLabel("Vista previa del informe", "cxCardTitle", barra), 1);
    auto* empresa = ui::button("Empresa", barra);
    empresa->setObjectName("orgInfEmpresa");
    empresa->setToolTip("Nombre, RUT, giro y logo que encabezan el informe");
    connect(empresa, &QPushButton::clicked, this, &InformeVista::abrirEmpresa);
    m_word = ui::button(TEXTO_WORD, barra);
    m_word->setObjectName("orgInfWord");
    m_word->setToolTip("Guardar el informe como documento Word (.doc)");
    connect(m_word, &QPushButton::clicked, this, &InformeVista::guardarWord);
    auto* imprimirB = ui::button("Imprimir / PDF", barra, true);
    imprimirB->setObjectName("orgInfImprimir");
    imprimirB->setToolTip("Abrir el diálogo de impresión del sistema (elija una impresora PDF para guardar)");
    connect(imprimirB, &QPushButton::clicked, this, &InformeVista::imprimir);
    auto* cerrarB = ui::button("Cerrar", barra);
    cerrarB->setObjectName("orgInfCerrar");
    connect(cerrarB, &QPushButton::clicked, this, &InformeVista::cerrar);
    for (QWidget* w : {static_cast<QWidget*>(empresa), static_cast<QWidget*>(m_word), static_cast<QWidget*>(imprimirB),
             static_cast<QWidget*>(cerrarB)})
        fila->addWidget(w);
    col->addWidget(barra);

    // The white pages on their grey ground.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("orgInformeScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page view keeps its own page size; the area scrolls around it and centres it
    // horizontally.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_paginas = new ui::PaginaView();
    m_scroll->setWidget(m_paginas);
    col->addWidget(m_scroll, 1);

    // The report is laid out before the layer is shown, and focus is taken so Escape works at
    // once.
    refrescar();
    mostrarEncima();
    setFocus(Qt::OtherFocusReason);
}

InformeVista::~InformeVista()
{
    // The page view draws the document: it lets go of it before the document goes.
    m_paginas->setDocumento(nullptr, {});
}

std::unique_ptr<QTextDocument> InformeVista::maquetar(double anchoMm, double altoMm, std::string* html) const
{
    // The content width in CSS pixels, truncated.
    const int ancho = int(anchoMm * PX_POR_MM);
    const QImage logo = imagenDeDireccion(m_empresa.logo);
    OpcionesVista o;
    o.anchoContenido = ancho;
    // The logo's pixel size goes to htmlVista with the options; a null logo passes 0 × 0.
    o.logo = {logo.width(), logo.height()};
    const std::string h = htmlVista(m_solicitud, m_empresa, m_cifras, *m_s.reloj, o);

    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    // No ligatures: a reader searching the PDF for "Edificio" finds it.
    QFont base(QStringLiteral("Barlow"));
    base.setPixelSize(12);
    base.setStyleStrategy(QFont::PreferNoShaping);
    doc->setDefaultFont(base);
    // Null pictures are not registered, so a missing logo or an unconvertible chart adds no
    // resource.
    auto recurso = [&](const std::string& nombre, const QImage& img) {
        if (!img.isNull())
            doc->addResource(QTextDocument::ImageResource, QUrl(qs(nombre)), img);
    };
    recurso(IMG_LOGO_INFORME, logo);
    recurso(IMG_ANILLO_INFORME, imagenAnillo(ANILLO_VISTA, m_cifras.estadisticas, DENSIDAD, false));
    if (m_cifras.curva)
        recurso(IMG_CURVA_INFORME,
            imagenCurva(CURVA_VISTA, *m_cifras.curva,
                marcasDeMes(m_cifras.curva->inicio, m_cifras.curva->fin, *m_s.reloj), ancho, DENSIDAD, false));
    if (m_cifras.gantt)
        for (std::size_t i = 0; i < m_cifras.gantt->filas.size(); ++i) {
            const FilaGanttInforme& f = m_cifras.gantt->filas[i];
            // Each Gantt row gets its own resource name by index and a track coloured by its
            // project's state; f.indice points back into the request's project list.
            recurso(imagenGanttInforme(i),
                imagenPista(anchoPistaGantt(ancho), ALTO_PISTA_GANTT, f,
                    QColor(colorEstado(texto(m_solicitud.proyectos[f.indice], "estado"))), DENSIDAD));
        }
    // The page size makes the document paginate at the content area: the preview's 261 mm height
    // is about 986 px.
    doc->setPageSize(QSizeF(ancho, altoMm * PX_POR_MM));
    doc->setHtml(qs(h));
    doc->setMetaInformation(QTextDocument::DocumentTitle, qs(m_solicitud.titulo));
    // The HTML is handed back only when a pointer is given; refrescar keeps it in m_html.
    if (html)
        *html = h;
    return doc;
}

void InformeVista::refrescar()
{
    m_empresa = leerEmpresa(*m_s.ajustes);
    m_cifras = cifrasInforme(m_solicitud.proyectos, *m_s.reloj);
    // The preview content is A4 less 18 mm on each side: 174 × 261 mm.
    auto doc = maquetar(ANCHO_A4 - 2 * MARGEN_VISTA, ALTO_A4 - 2 * MARGEN_VISTA, &m_html);
    const double m = MARGEN_VISTA * PX_POR_MM;
    // The margins go to the page view so each sheet shows the white border around the content.
    m_paginas->setDocumento(doc.get(), QMarginsF(m, m, m, m));
    // The view is switched to the new document before the move frees the old one, so it never
    // holds a freed document.
    m_doc = std::move(doc);
}

EmpresaDialogo* InformeVista::empresaDialogo() const
{
    return m_empresaDialogo;
}

void InformeVista::abrirEmpresa()
{
    // One company dialog at a time: a second click while it is open does nothing.
    if (m_empresaDialogo)
        return;
    m_empresaDialogo = new EmpresaDialogo(leerEmpresa(*m_s.ajustes), {m_s.host, m_s.dialogos, m_s.ajustes}, this);
    // Saving the company lays the report out again with the new header.
    connect(m_empresaDialogo, &EmpresaDialogo::guardada, this, &InformeVista::refrescar);
    connect(m_empresaDialogo, &EmpresaDialogo::cerrado, this, [this] {
        // Clearing the pointer on close lets the button open a new dialog.
        m_empresaDialogo = nullptr;
        setFocus(Qt::OtherFocusReason);
    });
}

void InformeVista::guardarWord()
{
    // A click while a document is being written is ignored.
    if (m_ocupado)
        return;
    m_ocupado = true;
    m_word->setEnabled(false);
    m_word->setText(TEXTO_WORD_OCUPADO);
    // A zero timer lets the event loop paint the busy text and the disabled button before the
    // blocking write starts; the button is restored afterwards whatever the outcome.
    QTimer::singleShot(0, this, [this] {
        escribirWord();
        m_ocupado = false;
        m_word->setText(TEXTO_WORD);
        m_word->setEnabled(true);
    });
}

void InformeVista::escribirWord()
{
    // Built from the company and figures of the last refrescar; they are not read again here.
    const std::string html =
        htmlWord(m_solicitud, m_empresa, m_cifras, *m_s.reloj, imagenesWord(m_cifras, m_empresa, *m_s.reloj));
    const auto ruta = m_s.dialogos->saveFile(
        "Guardar informe Word", qs(nombreArchivoInforme(m_solicitud.titulo)), {{"Documento Word", {"doc"}}});
    if (!ruta || ruta->isEmpty())
        return;  // cancelled: nothing written, nothing said
    const auto escrito = m_s.host->saveTextFile(ruta->toStdString(), html);
    // Without a notice callback the outcome is not reported.
    if (!m_s.aviso)
        return;
    if (escrito)
        m_s.aviso(true, mensajeWordGuardado(*ruta));
    else
        m_s.aviso(false, mensajeWordFallido(escrito.error()));
}

void InformeVista::imprimirEn(QPagedPaintDevice& dispositivo)
{
    const QPageLayout diseno = disenoImpresion();
    // A4 less 14 mm margins leaves 182 × 269 mm, and the document is laid out again at that size.
    const QRectF area = diseno.paintRect(QPageLayout::Millimeter);
    auto doc = maquetar(area.width(), area.height());
    dispositivo.setPageLayout(diseno);
    // The document is already in pages of the printable area: Qt scales them to the device as they are.
    doc->print(&dispositivo);
}

void InformeVista::imprimir()
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPageLayout(disenoImpresion());
    // The last four characters of the suggested file name are dropped for the document name.
    impresora.setDocName(qs(nombreArchivoInforme(m_solicitud.titulo)).chopped(4));
    QPrintDialog dialogo(&impresora, this);
    dialogo.setWindowTitle("Imprimir / PDF");
    // A cancelled dialog prints nothing.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    imprimirEn(impresora);
}

void InformeVista::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the preview; any other key goes to the base handling.
    if (e->key() == Qt::Key_Escape) {
        cerrar();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace cx::organizer
