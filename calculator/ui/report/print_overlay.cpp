/*
 * Shows a dimmed overlay over the whole parent with a paged preview that can go to a printer or to
 * a PDF file. It works in two modes: mostrar builds a report::Documento from a reporte::Impresion
 * and, when asked, a row of section chips whose unticked positions are left out of the HTML;
 * mostrarPropio shows ready-made HTML on its own page layout with no chips. Both end in
 * reconstruir, which turns the HTML into the QTextDocument held in m_doc and hands it to the
 * PaginaView, while zoom only rescales that view. While m_propio is set, page layout, title and
 * file name come from it; otherwise they come from the Impresion and the Documento.
 */
#include "print_overlay.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "calculator/reports/html.h"
#include "calculator/ui/report/documento_qt.h"
#include "common/ui/flow_layout.h"
#include "common/ui/pagina_view.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

// Screen pixels per millimetre at 96 dpi, about 3.78, used to turn page margins into view pixels:
// a 15 mm margin becomes about 56.7 px.
constexpr double PX_POR_MM = 96.0 / 25.4;
// At 100 % the A4 landscape page is as wide on screen as a 210 mm page would be, so the whole
// width fits beside the sidebar; 200 % shows it larger than life for reading small print.
constexpr double ESCALA_PANTALLA = 210.0 / 297.0;

// "Caudalix_" + the project's name (letters and digits kept, anything else "_") + title + ".pdf".
std::string nombreArchivoPdf(const Calculadora& calc, const report::Documento& d)
{
    // Keeps ASCII letters and digits and turns every other byte into '_', so "Casa 2-B" becomes
    // "Casa_2_B" and a two-byte UTF-8 "ñ" becomes "__".
    auto limpio = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s)
            out += std::isalnum(c) && c < 0x80 ? static_cast<char>(c) : '_';
        return out;
    };
    // The project name field wins; when it is empty the document's project name is used, where "—"
    // gives "Proyecto". The creation date is appended unchanged.
    std::string nombre = calc.fields().text("globalProjectName");
    if (nombre.empty())
        nombre = d.proyecto.proy == "—" ? "Proyecto" : d.proyecto.proy;
    return "Caudalix_" + limpio(nombre) + "_" + limpio(d.titulo) + "_" + d.proyecto.fechaC + ".pdf";
}

}  // namespace

// Starts hidden and watches the parent's resizes, so parent must not be null. Builds the top bar,
// a selector bar that stays hidden until a document has chips, and the scrolling page area.
PrintOverlay::PrintOverlay(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    setObjectName("cxPrintOverlay");
    hide();
    parent->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(8);

    auto* barra = new QFrame(this);
    barra->setObjectName("cxCard");
    auto* bl = new QHBoxLayout(barra);
    bl->setContentsMargins(14, 8, 14, 8);
    bl->setSpacing(8);
    auto* titulos = new QVBoxLayout();
    titulos->setSpacing(0);
    titulos->addWidget(plainLabel("👁 Vista previa del PDF", "cxCardTitle", barra));
    m_nota = plainLabel("Revise el documento y pulse Exportar", "cxHint", barra);
    m_nota->setWordWrap(true);
    titulos->addWidget(m_nota);
    bl->addLayout(titulos, 1);
    auto* menos = button("−", barra);
    menos->setObjectName("cxZoomMenos");
    menos->setToolTip("Alejar");
    connect(menos, &QPushButton::clicked, this, &PrintOverlay::alejar);
    m_zoomLabel = plainLabel("100 %", "cxZoomValor", barra);
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    auto* mas = button("+", barra);
    mas->setObjectName("cxZoomMas");
    mas->setToolTip("Acercar");
    connect(mas, &QPushButton::clicked, this, &PrintOverlay::acercar);
    auto* exportar = button("⬇ Exportar a PDF", barra, true);
    m_exportar = exportar;
    exportar->setObjectName("cxExportarPdf");
    exportar->setToolTip("Abrir el diálogo de impresión del sistema (elija una impresora PDF para guardar)");
    connect(exportar, &QPushButton::clicked, this, &PrintOverlay::exportar);
    auto* guardar = button("💾 Guardar PDF", barra);
    guardar->setObjectName("cxGuardarPdf");
    guardar->setToolTip("Guardar el documento como archivo PDF");
    connect(guardar, &QPushButton::clicked, this, &PrintOverlay::guardarPdf);
    auto* cerrarB = button("Cerrar", barra);
    cerrarB->setObjectName("cxCerrarImpresion");
    connect(cerrarB, &QPushButton::clicked, this, &PrintOverlay::cerrar);
    for (QWidget* w : std::initializer_list<QWidget*>{menos, m_zoomLabel, mas, exportar, guardar, cerrarB})
        bl->addWidget(w);
    layout->addWidget(barra);

    m_selectorBar = new QFrame(this);
    m_selectorBar->setObjectName("cxCard");
    auto* sl = new QHBoxLayout(m_selectorBar);
    sl->setContentsMargins(14, 6, 14, 6);
    sl->addWidget(plainLabel("Secciones a incluir:", "cxFieldLabel", m_selectorBar), 0, Qt::AlignTop);
    auto* todas = button("Todas", m_selectorBar);
    todas->setObjectName("cxSeccionesTodas");
    connect(todas, &QPushButton::clicked, this, [this] { marcarTodas(true); });
    auto* ninguna = button("Ninguna", m_selectorBar);
    ninguna->setObjectName("cxSeccionesNinguna");
    connect(ninguna, &QPushButton::clicked, this, [this] { marcarTodas(false); });
    sl->addWidget(todas, 0, Qt::AlignTop);
    sl->addWidget(ninguna, 0, Qt::AlignTop);
    // Many sections wrap into rows that scroll, so the pages keep most of the height.
    auto* chipsScroll = new QScrollArea(m_selectorBar);
    chipsScroll->setObjectName("cxSeccionesScroll");
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setMaximumHeight(84);
    chipsScroll->setStyleSheet("QScrollArea#cxSeccionesScroll, QScrollArea#cxSeccionesScroll > QWidget > QWidget "
                               "{ background: transparent; }");
    auto* chipsHolder = new QWidget();
    m_chipsLayout = new FlowLayout(chipsHolder, 0, 14, 4);
    chipsScroll->setWidget(chipsHolder);
    sl->addWidget(chipsScroll, 1);
    m_selectorBar->hide();
    layout->addWidget(m_selectorBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("cxPrintScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page view keeps the size its zoom gives it rather than being stretched to the area, so
    // larger zooms scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setStyleSheet("QScrollArea#cxPrintScroll { background: #525659; }");
    m_pagina = new PaginaView();
    m_scroll->setWidget(m_pagina);
    layout->addWidget(m_scroll, 1);
}

PrintOverlay::~PrintOverlay() = default;

// Covers the whole parent; runs on each showing and on each parent resize.
void PrintOverlay::ajustarAlPadre()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

bool PrintOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Only the parent's resizes matter, and the event is still passed on, so the parent handles it
    // as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ajustarAlPadre();
    return QWidget::eventFilter(watched, event);
}

void PrintOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Black at alpha 150 of 255 dims the calculator behind the pages.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void PrintOverlay::mostrar(const reporte::Impresion& impresion)
{
    // Leaving own-document mode first makes diseno, reconstruir and the file name read the
    // Impresion again, and the button and note get back the texts mostrarPropio replaced.
    m_propio.reset();
    m_exportar->setText("⬇ Exportar a PDF");
    m_nota->setText("Revise el documento y pulse Exportar");
    m_impresion = impresion;
    // The Documento must exist before construirSelector takes its chips from it, and the chips
    // must exist before reconstruir reads their ticks.
    m_documento = report::armarDocumento(m_calc, impresion.target, impresion.clave, impresion.excluidas);
    m_zoom = 1.0;
    construirSelector();
    reconstruir();
    ajustarAlPadre();
    show();
    raise();
    setFocus();
}

void PrintOverlay::mostrarPropio(const std::string& html, const QPageLayout& diseno,
    const std::map<std::string, QImage>& imagenes, const std::string& titulo, const std::string& archivo)
{
    // Copies of the html, layout and pictures let reconstruir rebuild the page from them at any
    // time.
    m_propio = Propio{html, diseno, imagenes, titulo, archivo};
    m_exportar->setText("🖨️ Imprimir / Guardar PDF");
    m_nota->setText("Documento listo: imprímalo o guárdelo en PDF (orientación vertical).");
    m_zoom = 1.0;
    // Own documents have no sections, so chips left from an earlier report are deleted and the bar
    // hidden.
    for (QCheckBox* c : m_chips)
        delete c;
    m_chips.clear();
    m_selectorBar->hide();
    reconstruir();
    ajustarAlPadre();
    show();
    raise();
    setFocus();
}

// The own document's layout, or the one disenoPagina gives for the Impresion's target.
QPageLayout PrintOverlay::diseno() const
{
    return m_propio ? m_propio->diseno : disenoPagina(m_impresion.target);
}

// The view drops its pointer before m_doc destroys the document it points to.
void PrintOverlay::cerrar()
{
    hide();
    m_pagina->setDocumento(nullptr, {});
    m_doc.reset();
}

// Chips are rebuilt for each report, one per entry of marcasSecciones, all ticked; only an
// Impresion with selector set gets any. A chip's position is the section index reconstruir hides,
// so their order follows marcasSecciones.
void PrintOverlay::construirSelector()
{
    for (QCheckBox* c : m_chips)
        delete c;
    m_chips.clear();
    const std::vector<std::string> marcas =
        m_impresion.selector ? report::marcasSecciones(m_documento) : std::vector<std::string>{};
    for (const std::string& m : marcas) {
        auto* chip = new QCheckBox(qs(m), m_selectorBar);
        chip->setObjectName("cxSeccionChip");
        chip->setChecked(true);
        connect(chip, &QCheckBox::toggled, this, [this] { reconstruir(); });
        m_chipsLayout->addWidget(chip);
        m_chips.push_back(chip);
    }
    m_selectorBar->setVisible(!m_chips.empty());
}

// Each chip's signals are blocked while it is set, so ticking 12 chips costs one rebuild instead
// of 12.
void PrintOverlay::marcarTodas(bool on)
{
    for (QCheckBox* c : m_chips) {
        const QSignalBlocker bloqueo(c);
        c->setChecked(on);
    }
    reconstruir();
}

// Makes a fresh QTextDocument, gives it to the view with margins turned from mm into px, then
// replaces m_doc, so the old document is freed only after the view has moved to the new one; zoom
// is reapplied for the new document.
void PrintOverlay::reconstruir()
{
    if (m_propio) {
        auto doc = documentoQt(m_propio->html, m_propio->diseno, m_propio->imagenes);
        const QMarginsF mm = m_propio->diseno.margins(QPageLayout::Millimeter);
        m_pagina->setDocumento(doc.get(),
            QMarginsF(mm.left() * PX_POR_MM, mm.top() * PX_POR_MM, mm.right() * PX_POR_MM, mm.bottom() * PX_POR_MM));
        m_doc = std::move(doc);
        aplicarZoom();
        return;
    }
    report::OpcionesHtml opciones;
    // Unticked chip i hides section i: chips 0 and 2 off give ocultas {0, 2}.
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        if (!m_chips[i]->isChecked())
            opciones.ocultas.insert(i);
    const std::string html = report::htmlDocumento(m_documento, opciones);
    auto doc = documentoQt(html, m_impresion.target, m_documento.emisor);
    const QMarginsF mm = disenoPagina(m_impresion.target).margins(QPageLayout::Millimeter);
    m_pagina->setDocumento(doc.get(),
        QMarginsF(mm.left() * PX_POR_MM, mm.top() * PX_POR_MM, mm.right() * PX_POR_MM, mm.bottom() * PX_POR_MM));
    m_doc = std::move(doc);
    aplicarZoom();
}

void PrintOverlay::aplicarZoom()
{
    m_zoomLabel->setText(QString::number(std::lround(m_zoom * 100)) + " %");
    // A portrait A4 page at 100 % is 180 mm wide on screen, so it fits beside the sidebar of the
    // smallest window, as the landscape pages do.
    const double escala =
        m_propio ? 180.0 / m_propio->diseno.fullRect(QPageLayout::Millimeter).width() : ESCALA_PANTALLA;
    // The view's scale is user zoom times page scale: a landscape page at 1.5 gives 1.5 × 210/297
    // ≈ 1.06.
    m_pagina->setZoom(m_zoom * escala);
}

void PrintOverlay::acercar()
{
    // Rounding to tenths keeps repeated steps from drifting (1.0 → 1.1 → 1.2 rather than
    // 1.2000000000000002), and 2.0 is the ceiling: 2.0 + 0.1 stays 2.0.
    m_zoom = std::min(2.0, std::round((m_zoom + 0.1) * 10) / 10);
    aplicarZoom();
}

void PrintOverlay::alejar()
{
    // Same rounding with 0.5 as the floor: 0.5 − 0.1 stays 0.5.
    m_zoom = std::max(0.5, std::round((m_zoom - 0.1) * 10) / 10);
    aplicarZoom();
}

// Empty when nothing has been built; otherwise the shown document rendered with the mode's layout,
// whatever the zoom.
QByteArray PrintOverlay::pdf()
{
    if (!m_doc)
        return {};
    return m_propio ? pdfDe(*m_doc, m_propio->diseno) : pdfDe(*m_doc, m_impresion.target);
}

// Does nothing without a document or a document sink. The callback captures the Calculadora rather
// than the overlay; Failed gives a warning toast and any outcome other than Saved ends silently.
// Only when a prompt service exists is the user asked whether to open the saved file by its local
// path.
void PrintOverlay::guardarPdf()
{
    DocumentSink* sink = m_calc.services().documents;
    if (!m_doc || !sink)
        return;
    const QByteArray bytes = pdf();
    Calculadora& calc = m_calc;
    const std::string nombre = m_propio ? m_propio->archivo : nombreArchivoPdf(m_calc, m_documento);
    sink->offerDocument(nombre, bytes.toStdString(), [&calc](const DocumentResult& r) {
        if (r.outcome == DocumentOutcome::Failed) {
            calc.showToast("⚠ No se pudo guardar el PDF: " + r.error);
            return;
        }
        if (r.outcome != DocumentOutcome::Saved)
            return;
        calc.showToast("✅ PDF guardado");
        const std::string ruta = r.path;
        if (calc.services().prompt)
            calc.services().prompt->confirm("PDF guardado. ¿Desea abrirlo ahora?", [ruta](bool si) {
                if (si)
                    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ruta)));
            });
    });
}

// Opens the system print dialog on a high-resolution printer set to the mode's layout and title;
// cancelling prints nothing.
void PrintOverlay::exportar()
{
    if (!m_doc)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(diseno());
    printer.setDocName(qs(m_propio ? m_propio->titulo : m_documento.tituloVentana));
    QPrintDialog dialogo(&printer, this);
    dialogo.setWindowTitle("Imprimir / Guardar PDF");
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The zoom only scales the screen: the document prints at its own size.
    imprimirEn(*m_doc, printer, diseno());
}

}  // namespace cx::ui
