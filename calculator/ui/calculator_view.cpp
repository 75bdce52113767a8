/*
 * Builds the calculator's main widget: a fixed header, an optional category and module strip, the
 * country bar, a scrolling body that holds module panels made on demand, and a footer, with the
 * toast, clear bar, recovery offer and diagram overlay floating on top outside any layout. The
 * view subscribes to the calculator's topics and to field changes, and each topic runs a sync
 * method that reads the calculator and updates the matching widgets. Clicks go straight back to
 * calculator calls or free functions; no button changes what the view shows by itself. The toast,
 * clear bar, recovery and diagram syncs call placeOverlays, which also runs on resize and show, so
 * floating widgets follow the view's size.
 */
#include "calculator_view.h"

#include "calculator/modules/diagramas.h"
#include "calculator/modules/tools/presupuesto_documentos.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/ui/report/documento_qt.h"
#include "calculator/ui/report/export_dialog.h"
#include "calculator/ui/report/print_overlay.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "calculator/core/links.h"
#include "calculator/core/project_file.h"
#include "calculator/core/registry.h"
#include "common/ui/widgets.h"
#include "country_bar.h"
#include "dibujo_view.h"

namespace cx::ui {

// The marker of a category: a dot in its colour.
static QIcon colourDot(const QColor& colour)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A 16 px circle inset by 2 px on each side keeps the antialiased edge inside the 20 px
    // pixmap; the category buttons draw it scaled to 10×10.
    p.drawEllipse(QRectF(2, 2, 16, 16));
    return QIcon(pm);
}

CalculatorView::CalculatorView(Calculadora& calc, const Theme& theme, QWidget* parent, ViewOptions options)
    : QWidget(parent), m_calc(calc), m_theme(theme), m_hostStyled(options.hostStyled)
{
    // The style sheet goes on first (the host's, or the view's own), so every child is polished
    // once as it is created.
    if (!m_hostStyled)
        setStyleSheet(ui::styleSheet(m_theme));
    setObjectName("cxRoot");
    // A plain QWidget only paints a style-sheet background with this attribute, so the sheet's
    // rule for cxRoot can colour the view.
    setAttribute(Qt::WA_StyledBackground, true);
    // The view must be able to take focus so keyPressEvent receives Escape once syncDiagram has
    // focused it.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    m_layout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    m_countryBar = new CountryBar(calc, this);  // stays above the scrolling panels
    // Layout order is header, country bar, scroll area, footer; buildNav later inserts the strip
    // just before the country bar by its index.
    layout->addWidget(m_countryBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("cxScroll");
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(m_scroll);
    m_body->setObjectName("cxScrollBody");
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    // The trailing stretch keeps panels at the top; panel() inserts before it at count() - 1 so
    // the stretch always stays last.
    m_bodyLayout->addStretch(1);
    m_scroll->setWidget(m_body);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(buildFooter());

    // Toast at the bottom right, clear bar at the bottom centre, diagram overlay on top.
    m_toast = new QLabel(this);
    // Never added to a layout: it floats over the view and placeOverlays sets its size and place.
    // Plain text keeps model text from being read as rich text.
    m_toast->setObjectName("cxToast");
    m_toast->setTextFormat(Qt::PlainText);
    m_toast->setWordWrap(true);
    m_toast->setMaximumWidth(420);
    m_toast->hide();

    m_clearBar = new QFrame(this);
    m_clearBar->setObjectName("cxClearBar");
    auto* cb = new QHBoxLayout(m_clearBar);
    cb->setContentsMargins(16, 10, 12, 10);
    cb->setSpacing(10);
    cb->addWidget(plainLabel("🗑", "cxClearIcon", m_clearBar));
    cb->addWidget(plainLabel("¿Limpiar este módulo? Esta acción no se puede deshacer.", "cxClearText", m_clearBar));
    auto* yes = button("Sí, limpiar", m_clearBar, true);
    yes->setObjectName("cxClearYes");
    auto* no = button("Cancelar", m_clearBar);
    no->setObjectName("cxClearNo");
    cb->addWidget(yes);
    cb->addWidget(no);
    // The answer goes to the calculator; the bar hides only when syncClearBar reads
    // clearBarVisible afterwards.
    connect(yes, &QPushButton::clicked, this, [this] { m_calc.answerClear(true); });
    connect(no, &QPushButton::clicked, this, [this] { m_calc.answerClear(false); });
    m_clearBar->hide();

    // The offer of the recovery copy, at the bottom centre.
    m_recovery = new QFrame(this);
    // Shares the clear bar's object name so it takes the same style rules.
    m_recovery->setObjectName("cxClearBar");
    auto* rb = new QHBoxLayout(m_recovery);
    rb->setContentsMargins(16, 10, 12, 10);
    rb->setSpacing(10);
    rb->addWidget(plainLabel("💾", "cxRecoveryIcon", m_recovery));
    auto* rt = new QVBoxLayout();
    rt->setSpacing(0);
    rt->addWidget(plainLabel("Sesión guardada encontrada", "cxRecoveryTitle", m_recovery));
    // Filled by syncRecovery from the calculator's recovery offer.
    m_recoveryText = plainLabel("", "cxRecoveryText", m_recovery);
    rt->addWidget(m_recoveryText);
    rb->addLayout(rt);
    auto* restore = button("↩ Restaurar", m_recovery, true);
    restore->setObjectName("cxRestaurar");
    auto* ignore = button("✕ Ignorar", m_recovery);
    ignore->setObjectName("cxIgnorar");
    rb->addWidget(restore);
    rb->addWidget(ignore);
    // As with the clear bar, these clicks don't hide the frame; syncRecovery does when the offer
    // is no longer visible.
    connect(restore, &QPushButton::clicked, this, [this] { restoreAutoSave(m_calc); });
    connect(ignore, &QPushButton::clicked, this, [this] { dismissBanner(m_calc); });
    m_recovery->hide();

    m_overlay = new QFrame(this);
    m_overlay->setObjectName("cxOverlay");
    // The view filters the backdrop's events; a mouse press there closes the diagram (see
    // eventFilter).
    m_overlay->installEventFilter(this);
    m_overlayCard = new QFrame(m_overlay);
    m_overlayCard->setObjectName("cxCard");
    auto* ol = new QVBoxLayout(m_overlayCard);
    ol->setContentsMargins(22, 18, 22, 18);
    auto* head = new QHBoxLayout();
    m_overlayTitle = plainLabel("", "cxPanelTitle", m_overlayCard);
    head->addWidget(m_overlayTitle, 1);
    auto* dxf = button("📐 DXF", m_overlayCard);
    dxf->setObjectName("cxDiagDxf");
    dxf->setToolTip("Descarga el esquema como dibujo DXF para programas de CAD");
    connect(dxf, &QPushButton::clicked, this,
        [this] { m_calc.guard("exportar DXF", [this] { diagramas::exportDiagDXF(m_calc, m_calc.openDiagram()); }); });
    head->addWidget(dxf, 0, Qt::AlignTop);
    auto* close = button("✕", m_overlayCard);
    close->setObjectName("cxDiagCerrar");
    close->setToolTip("Cerrar");
    connect(close, &QPushButton::clicked, this, [this] { m_calc.cerrarDiagAbierto(); });
    head->addWidget(close, 0, Qt::AlignTop);
    ol->addLayout(head);
    m_overlayDrawing = new DibujoView(m_overlayCard);
    m_overlayDrawing->setObjectName("cxDiagDibujo");
    ol->addWidget(m_overlayDrawing);
    m_overlayNote = plainLabel("", "cxHint", m_overlayCard);
    m_overlayNote->setWordWrap(true);
    ol->addWidget(m_overlayNote);
    m_overlay->hide();

    // Both tokens are kept so the destructor can unsubscribe.
    m_token = calc.subscribe([this](const std::string& topic) { onTopic(topic); });
    m_fieldToken = calc.fields().subscribe([this](const std::string& id) {
        // The box is overwritten only when its text differs from the field, so an echo of the
        // user's own typing leaves the box and its cursor alone.
        if (id == "globalProjectName") {
            const QString t = qs(m_calc.fields().text(id));
            if (m_projectName->text() != t)
                m_projectName->setText(t);
        } else if (id.rfind("vis-", 0) == 0) {
            syncFooter();
        }
    });
    // In desktop mode the strip is never built here; syncNav then finds empty button maps and only
    // handles panels.
    if (options.desktop)
        setDesktopMode(true);
    else
        buildNav();
    // Subscriptions report later changes only, so the current state is read once here.
    syncNav();
    syncFooter();
    syncRecovery();
    syncDiagram();  // an overlay opened before the view was built
}

CalculatorView::~CalculatorView()
{
    // Unsubscribing first keeps the calculator from calling into a destroyed view.
    m_calc.unsubscribe(m_token);
    m_calc.fields().unsubscribe(m_fieldToken);
}

QWidget* CalculatorView::buildHeader()
{
    auto* header = new QFrame(this);
    header->setObjectName("cxHeader");
    // The header's height is fixed at 64 px.
    header->setFixedHeight(64);
    auto* l = new QHBoxLayout(header);
    l->setContentsMargins(20, 8, 20, 8);
    l->setSpacing(14);
    m_brand = new QWidget(header);
    auto* brand = new QVBoxLayout(m_brand);
    brand->setContentsMargins(0, 0, 12, 0);
    brand->setSpacing(0);
    brand->addWidget(plainLabel("Calculadora Caudalix", "cxBrand", m_brand));
    brand->addWidget(plainLabel("Diseño de instalaciones sanitarias", "cxBrandTag", m_brand));
    l->addWidget(m_brand);
    m_projectName = new QLineEdit(header);
    m_projectName->setObjectName("globalProjectName");
    m_projectName->setPlaceholderText("📁 Nombre del proyecto…");
    m_projectName->setText(qs(m_calc.fields().text("globalProjectName")));
    // textEdited fires only for user edits, so setText from the field subscription never sends the
    // name back to the calculator.
    connect(m_projectName, &QLineEdit::textEdited, this,
        [this](const QString& t) { m_calc.typed("globalProjectName", t.toStdString()); });
    l->addWidget(m_projectName, 1);
    m_autoSaved = plainLabel("✓ Auto-guardado", "cxAutoSaved", header);
    // Its room is kept while it is hidden, so the project name never changes width.
    QSizePolicy keep = m_autoSaved->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_autoSaved->setSizePolicy(keep);
    m_autoSaved->setVisible(false);
    l->addWidget(m_autoSaved);
    m_saveButton = button("💾 Guardar", header);
    m_saveButton->setObjectName("cxGuardar");
    m_saveButton->setToolTip("Guardar proyecto como archivo JSON");
    connect(m_saveButton, &QPushButton::clicked, this,
        [this] { m_calc.guard("guardar proyecto", [this] { saveProject(m_calc); }); });
    l->addWidget(m_saveButton);
    m_loadButton = button("📂 Cargar", header);
    m_loadButton->setObjectName("cxCargar");
    m_loadButton->setToolTip("Cargar proyecto desde archivo JSON");
    connect(m_loadButton, &QPushButton::clicked, this,
        [this] { m_calc.guard("cargar proyecto", [this] { loadProject(m_calc); }); });
    l->addWidget(m_loadButton);
    l->addStretch(0);
    l->addWidget(plainLabel("RIDAA · NCh 2794", "cxNorma", header));
    return header;
}

// The categories and the module strip, between the header and the country bar; built the first
// time the view drives its own navigation.
void CalculatorView::buildNav()
{
    auto* nav = new QWidget(this);
    auto* v = new QVBoxLayout(nav);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    m_navCats = new QFrame(nav);
    m_navCats->setObjectName("cxNavCats");
    auto* cl = new QHBoxLayout(m_navCats);
    cl->setContentsMargins(16, 8, 16, 8);
    cl->setSpacing(4);
    // One checkable button per category, tagged with an ng- navId; syncNav checks only the open
    // one.
    for (const CategoryInfo& c : CATEGORIES()) {
        auto* b = new QPushButton(qs(c.label), m_navCats);
        b->setIcon(colourDot(QColor(qs(c.color))));
        b->setIconSize(QSize(10, 10));
        b->setObjectName("cxCat");
        b->setProperty("navId", qs("ng-" + c.key));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        const std::string key = c.key;
        // The key is copied into the lambda, so the handler does not refer to the loop's category
        // entry.
        connect(b, &QPushButton::clicked, this, [this, key] { m_calc.navToggle(key); });
        cl->addWidget(b);
        m_catButtons[c.key] = b;
    }
    cl->addStretch(1);
    v->addWidget(m_navCats);

    m_navMods = new QFrame(nav);
    m_navMods->setObjectName("cxNavMods");
    auto* ml = new QHBoxLayout(m_navMods);
    ml->setContentsMargins(0, 0, 0, 0);
    m_navModsScroll = new QScrollArea(m_navMods);
    m_navModsScroll->setFrameShape(QFrame::NoFrame);
    m_navModsScroll->setWidgetResizable(true);
    // The module strip scrolls only sideways and keeps a fixed 44 px height.
    m_navModsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_navModsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_navModsScroll->setFixedHeight(44);
    // Makes the scroll area and its inner strip transparent so the nav frame's own background
    // shows through.
    m_navModsScroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    auto* strip = new QWidget(m_navModsScroll);
    auto* sl = new QHBoxLayout(strip);
    sl->setContentsMargins(16, 0, 16, 0);
    sl->setSpacing(2);
    // Every module gets a button here; syncNav shows only those whose category is open.
    for (const ModuleInfo& m : MODULES()) {
        auto* b = new QPushButton(qs(m.navText), strip);
        b->setObjectName("cxMod");
        b->setProperty("navId", qs("tab-" + m.key));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        const std::string key = m.key;
        const std::string cat = m.category;
        connect(b, &QPushButton::clicked, this, [this, key, cat] { m_calc.navGo(key, cat); });
        sl->addWidget(b);
        m_modButtons[m.key] = b;
    }
    sl->addStretch(1);
    m_navModsScroll->setWidget(strip);
    ml->addWidget(m_navModsScroll);
    v->addWidget(m_navMods);
    // Inserting at the country bar's index places the strip between header and country bar,
    // whenever this runs.
    m_layout->insertWidget(m_layout->indexOf(m_countryBar), nav);
}

QWidget* CalculatorView::buildFooter()
{
    auto* footer = new QFrame(this);
    footer->setObjectName("cxFooter");
    auto* l = new QHBoxLayout(footer);
    l->setContentsMargins(20, 6, 20, 6);
    // Filled by syncFooter from the visit fields.
    m_footer = plainLabel("", "cxFooterText", footer);
    l->addWidget(m_footer);
    l->addStretch(1);
    l->addWidget(plainLabel("Caudalix · RIDAA · NCh 2485 · NCh 1105", "cxFooterText", footer));
    return footer;
}

void CalculatorView::setTheme(const Theme& theme)
{
    // Only a change of the dark flag counts; a theme with the same dark value is ignored even if
    // other members differ.
    if (theme.dark == m_theme.dark)
        return;
    m_theme = theme;
    // A styled host sets the sheet itself, so the view only records the theme.
    if (!m_hostStyled)
        setStyleSheet(ui::styleSheet(theme));
}

void CalculatorView::setDesktopMode(bool desktop)
{
    // The strip is built the first time the view leaves desktop mode, then synced because its
    // buttons missed earlier NAV topics.
    if (!desktop && !m_navCats) {
        buildNav();
        syncNav();
    }
    // A null m_navCats means the strip was never built, so there is nothing to hide.
    if (m_navCats) {
        m_navCats->setVisible(!desktop);
        m_navMods->setVisible(!desktop);
    }
    // In desktop mode the shell saves and opens projects through its own dialogs.
    m_saveButton->setVisible(!desktop);
    m_loadButton->setVisible(!desktop);
    m_brand->setVisible(!desktop);
    m_countryBar->setDesktopMode(desktop);
}

ModulePanel* CalculatorView::panel(const std::string& key)
{
    // Panels are cached by module key; a second request returns the same widget.
    if (auto it = m_panels.find(key); it != m_panels.end())
        return it->second;
    const ModuleDecl* decl = m_calc.module(key);
    // An unknown key builds nothing and returns nullptr.
    if (!decl)
        return nullptr;
    auto* p = new ModulePanel(m_calc, *decl, m_body);
    // Starts hidden; syncNav shows it when it is the visible panel.
    p->hide();
    // Inserted before the trailing stretch so panels stay above it.
    m_bodyLayout->insertWidget(m_bodyLayout->count() - 1, p);
    m_panels[key] = p;
    return p;
}

void CalculatorView::onTopic(const std::string& topic)
{
    // Topics not listed here are ignored.
    if (topic == topics::NAV)
        syncNav();
    else if (topic == topics::TOAST)
        syncToast();
    else if (topic == topics::CLEARBAR)
        syncClearBar();
    else if (topic == topics::DIAG)
        syncDiagram();
    else if (topic == topics::RECOVERY)
        syncRecovery();
    else if (topic == topics::AUTOSAVE)
        m_autoSaved->setVisible(m_calc.autoSavedIndicator());
    else if (topic == reporte::TOPIC_IMPRESION)
        syncImpresion();
    else if (topic == presupuesto::TOPIC_IMPRESION)
        syncCotizacion();
    else if (topic == reporte::TOPIC_SELECCION)
        openExportSelection();
}

void CalculatorView::syncNav()
{
    // Navigation state lives in the calculator; this only mirrors it onto the buttons and panels.
    const std::string& cat = m_calc.openCategory();
    for (auto& [key, b] : m_catButtons)
        b->setChecked(key == cat);
    for (auto& [key, b] : m_modButtons) {
        const ModuleInfo* info = findModule(key);
        // A module key without module info is hidden along with those of other categories.
        b->setVisible(info && info->category == cat);
        b->setChecked(key == m_calc.selectedModule());
    }
    if (auto it = m_modButtons.find(m_calc.selectedModule()); it != m_modButtons.end() && it->second->isVisible())
        m_navModsScroll->ensureWidgetVisible(it->second, it->second->width() / 2 + 60, 0);

    const std::string& visible = m_calc.visiblePanel();
    // Every panel but the visible one is hidden, built or not.
    for (auto& [key, p] : m_panels)
        if (key != visible)
            p->hide();
    // A hidden view builds its panel when it is shown (see showEvent).
    if (!visible.empty() && isVisible())
        if (ModulePanel* p = panel(visible); p && !p->isVisible()) {
            p->show();
            // Lay the body out now rather than on the next turn of the event loop, so the first
            // frame of the panel is already its final one.
            m_bodyLayout->activate();
            // The layout request makes the scroll area resize its body at once instead of on a
            // later event.
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(m_scroll, &request);
            // Only a newly shown panel starts scrolled to the top; a panel already showing keeps
            // its place.
            m_scroll->verticalScrollBar()->setValue(0);
        }
}

void CalculatorView::syncToast()
{
    m_toast->setText(qs(m_calc.toastText()));
    // Visibility is set before placeOverlays, which skips hidden widgets.
    m_toast->setVisible(m_calc.toastVisible());
    placeOverlays();
    // Raised last so the toast stays above panels and the other floating widgets.
    m_toast->raise();
}

void CalculatorView::syncClearBar()
{
    // Same order as the toast: visibility, then placement, then raise.
    m_clearBar->setVisible(m_calc.clearBarVisible());
    placeOverlays();
    m_clearBar->raise();
}

void CalculatorView::syncDiagram()
{
    const std::string& id = m_calc.openDiagram();
    const DiagramDecl* found = nullptr;
    // Searches every module's diagrams with no early exit, so if two share an id the last one
    // wins.
    for (const ModuleDecl& m : m_calc.modules())
        for (const DiagramDecl& d : m.diagrams)
            if (d.id == id)
                found = &d;
    // An empty or unknown id hides the overlay.
    if (!found) {
        m_overlay->hide();
        return;
    }
    m_overlayTitle->setText(qs(found->title));
    m_overlayDrawing->setDibujo(found->scheme);
    m_overlayNote->setText(qs(found->note));
    placeOverlays();
    m_overlay->show();
    m_overlay->raise();
    // Focus on the view lets Escape reach keyPressEvent and close the diagram.
    setFocus();
}

void CalculatorView::syncRecovery()
{
    const auto& offer = m_calc.recoveryOffer();
    // The text is set even when the offer is hidden, so it is ready when it shows.
    m_recoveryText->setText(qs("Proyecto: " + offer.nombre + " — " + offer.fecha));
    m_recovery->setVisible(offer.visible);
    placeOverlays();
    m_recovery->raise();
}

void CalculatorView::syncImpresion()
{
    const auto& pedida = reporte::estado(m_calc).impresion;
    // With no print pending the overlay is left as it is.
    if (!pedida)
        return;
    // The print overlay is built once, on the first request, and reused by both print syncs.
    if (!m_printOverlay)
        m_printOverlay = new PrintOverlay(m_calc, this);
    m_printOverlay->mostrar(*pedida);
    // The toast stays above the print overlay.
    m_toast->raise();
}

// The quotation: A4 portrait with 15 mm × 14 mm margins.
void CalculatorView::syncCotizacion()
{
    const presupuesto::ImpresionCotizacion& p = presupuesto::impresionPendiente(m_calc);
    // Empty HTML means no quotation is pending.
    if (p.html.empty())
        return;
    if (!m_printOverlay)
        m_printOverlay = new PrintOverlay(m_calc, this);
    const QPageLayout diseno(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(14, 15, 14, 15), QPageLayout::Millimeter);
    // The signature prints at most 200 px wide and 70 px high, its full resolution kept.
    std::map<std::string, QImage> imagenes;
    for (const auto& [nombre, direccion] : p.imagenes) {
        QImage img = imagenDeDireccion(direccion);
        if (nombre == presupuesto::IMG_FIRMA && !img.isNull())
            img.setDevicePixelRatio(std::max({1.0, img.width() / 200.0, img.height() / 70.0}));
        // Every named image is passed on, null ones included; only the signature is scaled.
        imagenes[nombre] = img;
    }
    m_printOverlay->mostrarPropio(p.html, diseno, imagenes, p.titulo, p.archivo);
    m_toast->raise();
}

void CalculatorView::openExportSelection()
{
    // One selection at a time: a dialog still open is replaced.
    for (auto* d : findChildren<ExportDialog*>())
        d->close();
    // open() shows the dialog window-modal and returns at once, so this method does not wait for
    // the choice.
    auto* dialogo = new ExportDialog(m_calc, reporte::estado(m_calc).formatoSeleccion, this);
    dialogo->open();
}

void CalculatorView::syncFooter()
{
    const FieldStore& fs = m_calc.fields();
    // The three counters always show, empty or not; the first-visit text is added only when
    // present.
    QString text = QString("Visitas totales: %1   ·   Mis visitas: %2   ·   Hoy: %3")
                       .arg(qs(fs.text("vis-total")), qs(fs.text("vis-mias")), qs(fs.text("vis-hoy")));
    if (!fs.text("vis-primera").empty())
        text += "   ·   " + qs(fs.text("vis-primera"));
    m_footer->setText(text);
}

void CalculatorView::placeOverlays()
{
    // Placed whenever they are meant to show, also while the view itself is still hidden (its
    // panels are built on first show), so nothing waits at the top-left corner.
    const int margin = 20;
    if (!m_toast->isHidden()) {
        // One or two lines at most: as wide as its text up to 420 px, never narrower than 260.
        const int ancho = std::clamp(m_toast->fontMetrics().horizontalAdvance(m_toast->text()) + 40, 260, 420);
        // In a narrow view the toast shrinks to the view minus both margins, but never below 120
        // px.
        m_toast->setFixedWidth(std::min(ancho, std::max(120, width() - 2 * margin)));
        // The style's padding is 10 px above and below, 16 px at the sides.
        const QRect texto = m_toast->fontMetrics().boundingRect(
            QRect(0, 0, m_toast->width() - 32, 10000), Qt::TextWordWrap, m_toast->text());
        m_toast->setFixedHeight(texto.height() + 22);
        // Bottom right, 36 px above the bottom margin, but never closer than the margin to the
        // left or top edge when the view is small.
        m_toast->move(std::max(margin, width() - m_toast->width() - margin),
            std::max(margin, height() - m_toast->height() - margin - 36));
    }
    if (!m_clearBar->isHidden()) {
        // Sized to its hint, then centred horizontally at the same height as the toast.
        m_clearBar->adjustSize();
        m_clearBar->move((width() - m_clearBar->width()) / 2, height() - m_clearBar->height() - margin - 36);
    }
    if (!m_recovery->isHidden()) {
        m_recovery->adjustSize();
        // When both bars show, the recovery offer sits 10 px above the clear bar instead of
        // covering it.
        const int above = !m_clearBar->isHidden() ? m_clearBar->height() + 10 : 0;
        m_recovery->move((width() - m_recovery->width()) / 2, height() - m_recovery->height() - margin - 36 - above);
    }
    // The backdrop always covers the whole view, shown or not.
    m_overlay->setGeometry(rect());
    // The card is measured with the style it will be drawn in, also the first time it shows.
    m_overlayCard->ensurePolished();
    const int w = std::min(880, width() - 40);
    // Example: a 600 px view gives a 560 px card; a 300 px view gives 260, raised to 300.
    m_overlayCard->setFixedWidth(std::max(w, 300));
    // The drawing gives up height, keeping its proportions, so that title, drawing and note fit
    // the view: the card is laid out with the drawing at its natural height, and the drawing
    // loses what the card has too much.
    const QMargins m = m_overlayCard->layout()->contentsMargins();
    // A title too long for one line beside its buttons wraps; only then, because a wrapped label
    // measures its colour symbols wider than they are drawn.
    QLayout* cabeza = m_overlayCard->layout()->itemAt(0)->layout();
    // The room the title has on its line: card width less margins, two spacings and both buttons.
    const int libre = m_overlayCard->width() - m.left() - m.right() - 2 * cabeza->spacing()
        - m_overlayCard->findChild<QPushButton*>("cxDiagDxf")->sizeHint().width()
        - m_overlayCard->findChild<QPushButton*>("cxDiagCerrar")->sizeHint().width();
    m_overlayTitle->setWordWrap(m_overlayTitle->fontMetrics().horizontalAdvance(m_overlayTitle->text()) > libre);
    m_overlayDrawing->setFixedHeight(
        std::max(120, m_overlayDrawing->alturaNatural(m_overlayCard->width() - m.left() - m.right())));
    m_overlayCard->adjustSize();
    // Example: a 700 px view leaves 660 px; a 900 px card exceeds it by 240, so the drawing loses
    // 240 px, stopping at 120.
    if (const int sobra = m_overlayCard->height() - (height() - 2 * margin); sobra > 0) {
        m_overlayDrawing->setFixedHeight(std::max(120, m_overlayDrawing->height() - sobra));
        m_overlayCard->adjustSize();
    }
    m_overlayCard->move(
        (width() - m_overlayCard->width()) / 2, std::max(margin, (height() - m_overlayCard->height()) / 3));
}

void CalculatorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Overlay geometry depends on the view's size, so every resize places them again.
    placeOverlays();
}

void CalculatorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A panel skipped while the view was hidden is built and shown now.
    syncNav();
    placeOverlays();
}

void CalculatorView::keyPressEvent(QKeyEvent* event)
{
    // Escape closes only an open diagram; any other key, or Escape with none open, goes to the
    // base class.
    if (event->key() == Qt::Key_Escape && !m_calc.openDiagram().empty()) {
        m_calc.cerrarDiagAbierto();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CalculatorView::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the darkened backdrop (not on the card) closes the overlay.
    if (watched == m_overlay && event->type() == QEvent::MouseButtonPress) {
        m_calc.cerrarDiagAbierto();
        // Returning true consumes the press so the backdrop does nothing else with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace cx::ui
