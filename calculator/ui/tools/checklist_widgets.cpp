/*
 * Builds the checklist panel: a heading, template pills, an expiry banner, a progress card with
 * bulk actions, state filters, and a card for each shown document of each active template. The
 * constructor lays out the fixed parts once, and redibujar refills the changing ones: pills,
 * banner, progress, filter highlight, and a fresh container of document cards that replaces the
 * previous one. Every edit a widget makes is a chk* call wrapped in m_calc.guard("checklist",
 * ...). The panel hears about changes through its calculator subscription and redraws through
 * pedirRedibujo, which defers the work to a later event-loop turn. The PDF picker lives behind a
 * replaceable function, and each date field hooks up its calendar only when it is first about to
 * open.
 */
#include "checklist_widgets.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "calculator/core/project_file.h"
#include "calculator/modules/tools/checklist.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "common/ui/flow_layout.h"
#include "common/ui/symbols.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"
#include "standards/ui/visor_pdf.h"

namespace cx::ui {

using namespace cx::checklist;

namespace {

// A date whose calendar is made when it is first about to open (a click or a key): a calendar is
// a month of widgets and icons, and the panel's ten dates are seldom all opened.
class FechaEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    // Runs once, with the calendar, on the first mouse or key press. It is cleared after it runs,
    // so later presses do not connect the calendar again.
    std::function<void(QCalendarWidget*)> alPreparar;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Prepared before the base handler runs, because that handler may open the popup.
        preparar();
        QDateEdit::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        preparar();
        QDateEdit::keyPressEvent(event);
    }

private:
    void preparar()
    {
        // std::exchange takes the function and leaves an empty one behind, so only the first press
        // runs it. A field with no function set does nothing here.
        if (auto f = std::exchange(alPreparar, nullptr))
            f(calendarWidget());
    }
};

// Default picker: a modal open-file dialog limited to *.pdf. Cancelling it returns an empty
// string, which adjuntar takes as "nothing chosen".
QString elegirConDialogo()
{
    return QFileDialog::getOpenFileName(nullptr, "Adjuntar PDF", QString(), "Documentos PDF (*.pdf)");
}

// The current picker is held in a function-local static, set to the dialog on first use.
// setElegirPdf replaces it, and adjuntar always calls through it.
ElegirPdf& elegirPdf()
{
    static ElegirPdf elegir = elegirConDialogo;
    return elegir;
}

// A colour of the tables as the card's fill: the product's pastel in the light theme, a tint of
// the state's colour over the surface in the dark one.
QString relleno(const Theme& t, const char* pastel, const char* color)
{
    // In the light theme the pastel is used unchanged and the state's colour is ignored.
    if (!t.dark)
        return QString::fromUtf8(pastel);
    const QColor c(QString::fromUtf8(color));
    const QColor s = t.surface;
    // Mixes 16% of the colour with 84% of the surface and truncates the result. For example, a red
    // channel of 200 over a surface of 30 gives 32 + 25.2 = 57.
    auto mezcla = [](int a, int b) { return static_cast<int>(a * 0.16 + b * 0.84); };
    return QColor(mezcla(c.red(), s.red()), mezcla(c.green(), s.green()), mezcla(c.blue(), s.blue())).name();
}

// A colour of the tables as text: as given in the light theme, lightened to read on the dark one.
QString tinta(const Theme& t, const std::string& color)
{
    const QColor c(QString::fromStdString(color));
    // lighter(150) makes the colour 50% brighter for the dark theme. In the light theme the colour
    // only passes through QColor::name, giving the #rrggbb form.
    return t.dark ? c.lighter(150).name() : c.name();
}

// A plainLabel with word wrap turned on, so long texts break across lines instead of widening
// their card.
QLabel* envuelta(const std::string& texto, const char* nombre, QWidget* padre)
{
    auto* l = plainLabel(texto, nombre, padre);
    l->setWordWrap(true);
    return l;
}

}  // namespace

void setElegirPdf(ElegirPdf elegir)
{
    // An empty function brings back the file dialog, so a test can undo its picker by passing
    // nothing.
    elegirPdf() = elegir ? std::move(elegir) : ElegirPdf(elegirConDialogo);
}

// The progress bar of "Avance del Proyecto".
class ChkBarra : public QWidget {
public:
    explicit ChkBarra(QWidget* parent) : QWidget(parent)
    {
        setObjectName("chk-barra");
        // The height is fixed at 10 px and the width follows the card, because of the
        // Expanding/Fixed policy set below.
        setFixedHeight(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void mostrar(int pct)
    {
        // Out-of-range values are pinned to the ends: 130 shows as 100 and -5 as 0.
        m_pct = std::clamp(pct, 0, 100);
        update();
    }
    int pct() const { return m_pct; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& t = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.border);
        // The whole width is first painted as the track, in the border colour, and the fill is
        // drawn over it.
        p.drawRoundedRect(rect(), 5, 5);
        if (m_pct <= 0)
            return;
        // A finished bar (100%) turns to the success colour. Anything less stays blue.
        p.setBrush(m_pct >= 100 ? t.success : t.blue);
        // The fill width is proportional to the percentage: a 300 px bar at 37% is filled to 111
        // px.
        p.drawRoundedRect(QRectF(0, 0, width() * m_pct / 100.0, height()), 5, 5);
    }

private:
    int m_pct = 0;
};

// Builds only the fixed parts here. The contents that depend on the stored state are filled by
// redibujar, which is called at the end.
ChecklistPanel::ChecklistPanel(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    setObjectName(qs(std::string(PANEL.name)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    // Heading: what the panel is for, and the product's mark.
    auto* cabecera = new QFrame(this);
    cabecera->setObjectName("cxCard");
    auto* ch = new QHBoxLayout(cabecera);
    ch->setContentsMargins(18, 14, 18, 14);
    auto* textos = new QVBoxLayout();
    textos->setSpacing(4);
    textos->addWidget(
        envuelta("Control de documentos a entregar a Empresa Sanitaria · SEREMI · DOM", "cxCardTitle", cabecera));
    textos->addWidget(envuelta("Active las plantillas que correspondan a su proyecto. El estado se guarda "
                               "automáticamente por proyecto.",
        "cxHint", cabecera));
    ch->addLayout(textos, 1);
    auto* marca = new QVBoxLayout();
    marca->setSpacing(0);
    auto* nombre = plainLabel("CAUDALIX", "chk-marca", cabecera);
    nombre->setStyleSheet("font-family: 'Barlow Condensed'; font-size: 20px; font-weight: 800; letter-spacing: 2px;");
    nombre->setAlignment(Qt::AlignRight);
    marca->addWidget(nombre);
    auto* gestion = plainLabel("Gestión de Entrega", "cxHint", cabecera);
    gestion->setAlignment(Qt::AlignRight);
    marca->addWidget(gestion);
    ch->addLayout(marca);
    v->addWidget(cabecera);

    // Template pills.
    auto* selector = new QFrame(this);
    selector->setObjectName("cxCard");
    auto* sv = new QVBoxLayout(selector);
    sv->setContentsMargins(18, 14, 18, 14);
    sv->setSpacing(10);
    sv->addWidget(plainLabel("📋 Plantillas activas para este proyecto:", "cxFieldLabel", selector));
    m_pildoras = new QWidget(selector);
    // The FlowLayout is owned by m_pildoras. redibujar gets it back through layout() with a
    // static_cast, so this layout must stay a FlowLayout.
    new FlowLayout(m_pildoras, 0, 8, 8);
    sv->addWidget(m_pildoras);
    v->addWidget(selector);

    // Hidden until redibujar finds a banner text to show.
    m_banner = plainLabel("", "chk-venc-banner", this);
    m_banner->setWordWrap(true);
    m_banner->hide();
    v->addWidget(m_banner);

    // Progress, storage and the actions on every document.
    auto* avance = new QFrame(this);
    avance->setObjectName("cxCard");
    auto* av = new QVBoxLayout(avance);
    av->setContentsMargins(18, 14, 18, 14);
    av->setSpacing(8);
    auto* fila = new QHBoxLayout();
    fila->addWidget(plainLabel("Avance del Proyecto", "cxCardTitle", avance));
    fila->addStretch(1);
    m_avance = plainLabel("", "chk-avance", avance);
    m_avance->setStyleSheet("font-weight: 700;");
    fila->addWidget(m_avance);
    av->addLayout(fila);
    m_barra = new ChkBarra(avance);
    av->addWidget(m_barra);
    m_uso = plainLabel("", "chk-uso", avance);
    av->addWidget(m_uso);
    auto* acciones = new QWidget(avance);
    auto* fa = new FlowLayout(acciones, 0, 8, 8);
    auto* listos = button("⚡ Marcar todos como Listos", acciones);
    listos->setObjectName("chk-marcar-listos");
    // Bulk actions change every document; the redraw they cause arrives through the subscription.
    connect(listos, &QPushButton::clicked, this,
        [this] { m_calc.guard("checklist", [this] { chkMarkAllListo(m_calc); }); });
    auto* reset = button("🔄 Resetear todos", acciones);
    reset->setObjectName("chk-resetear");
    connect(reset, &QPushButton::clicked, this, [this] { m_calc.guard("checklist", [this] { chkReset(m_calc); }); });
    auto* caratula = button("📋 Carátula de Entrega (Word)", acciones, true);
    caratula->setObjectName("chk-caratula");
    connect(caratula, &QPushButton::clicked, this,
        [this] { m_calc.guard("checklist", [this] { chkExportCaratula(m_calc); }); });
    fa->addWidget(listos);
    fa->addWidget(reset);
    fa->addWidget(caratula);
    av->addWidget(acciones);
    v->addWidget(avance);

    // Filters.
    m_filtros = new QWidget(this);
    auto* ff = new FlowLayout(m_filtros, 0, 8, 8);
    // Each filter key must match a stored state key. redibujar highlights the button named
    // "chk-filtro-" plus the current filter, so these names and keys have to stay in step.
    const std::pair<const char*, const char*> filtros[] = {{"all", "Todos"}, {"pendiente", "⚪ Pendientes"},
        {"proceso", "🟡 En proceso"}, {"listo", "🟢 Listos"}, {"entregado", "✅ Entregados"}};
    for (const auto& [clave, texto] : filtros) {
        auto* b = button(texto, m_filtros);
        b->setObjectName(QString("chk-filtro-") + clave);
        // Copied into a std::string so the lambda owns the key.
        const std::string k = clave;
        connect(b, &QPushButton::clicked, this, [this, k] { chkFilter(m_calc, k); });
        ff->addWidget(b);
    }
    v->addWidget(m_filtros);

    // Holds only the card container, which redibujar swaps on each draw.
    m_cuerpoLayout = new QVBoxLayout();
    m_cuerpoLayout->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_cuerpoLayout);

    auto* tip = envuelta("💡 Tip: Click en el icono del estado para ciclar entre Pendiente → En proceso → Listo → "
                         "Entregado · La fecha de emisión activa el semáforo de vencimiento",
        "cxHint", this);
    v->addWidget(tip);

    // The token is given back in the destructor. TOPIC always redraws. TOPIC_ENTRADA redraws only
    // when the project key or the day differ from those of the last draw. TOPIC_USO refreshes just
    // the storage label.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == TOPIC)
            pedirRedibujo();
        else if (topic == TOPIC_ENTRADA) {
            // A panel built for this entry has just drawn the same checklist.
            if (claveActual(m_calc) != m_claveDibujada || isoDate(hoyLocal(m_calc)) != m_diaDibujado)
                pedirRedibujo();
        } else if (topic == TOPIC_USO)
            actualizarUso();
    });
    // Drawn synchronously, so the panel is already filled when it first shows.
    redibujar();
}

ChecklistPanel::~ChecklistPanel()
{
    // Unsubscribing keeps the calculator from calling the subscription lambda, which captures
    // this, after the panel is gone.
    m_calc.unsubscribe(m_token);
}

void ChecklistPanel::changeEvent(QEvent* event)
{
    // The cards carry the theme's colours in their own style: a theme switch draws them again.
    if (event->type() == QEvent::StyleChange)
        pedirRedibujo();
    // The event is still passed on to the base class after a redraw is requested.
    QWidget::changeEvent(event);
}

void ChecklistPanel::pedirRedibujo()
{
    // A click's handler redraws after the click is done: the button clicked is among what goes.
    if (m_pendiente)
        return;
    // Several requests in the same turn collapse into a single redraw. The flag is cleared when
    // redibujar starts.
    m_pendiente = true;
    // With this as the context object, the queued call is dropped if the panel is destroyed before
    // the next turn.
    QTimer::singleShot(0, this, [this] { redibujar(); });
}

void ChecklistPanel::actualizarUso()
{
    m_uso->setText(qs(textoUso(usoAlmacenamiento(m_calc))));
}

void ChecklistPanel::redibujar()
{
    // Clearing the flag first lets a request made during this draw schedule another one.
    m_pendiente = false;
    // Records what is being drawn, for the TOPIC_ENTRADA check in the subscription.
    m_claveDibujada = claveActual(m_calc);
    m_diaDibujado = isoDate(hoyLocal(m_calc));
    const Theme& t = themeOf(this);
    const std::vector<std::string> activas = plantillasActivas(m_calc);
    const std::string filtro = estado(m_calc).filtro;

    // Pills: one per template, filled with its colour when active.
    auto* fl = static_cast<FlowLayout*>(m_pildoras->layout());
    // Every old pill widget and its layout item are deleted before the pills are rebuilt from the
    // template list.
    while (QLayoutItem* it = fl->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (const Plantilla& p : CX_CHECKLIST_TEMPLATES()) {
        // A template is active when its key appears in the stored list of active templates.
        const bool activa = std::find(activas.begin(), activas.end(), p.key) != activas.end();
        auto* b = button(
            std::string(p.icon) + " " + p.label + " (" + std::to_string(p.docs.size()) + ")" + (activa ? " ✓" : ""),
            m_pildoras);
        b->setObjectName(QString("chk-tpl-") + p.key);
        b->setProperty("activa", activa);
        const QString color = tinta(t, p.color);
        // An active pill is filled with the raw template colour and white text. An inactive pill
        // uses the theme-adjusted tinta colour for both its border and its text.
        b->setStyleSheet(activa ? QString("QPushButton { background: %1; border: 2px solid %1; color: #ffffff; "
                                          "border-radius: 16px; padding: 5px 14px; }")
                                      .arg(QString::fromUtf8(p.color))
                                : QString("QPushButton { border: 2px solid %1; color: %1; border-radius: 16px; "
                                          "padding: 5px 14px; }")
                                      .arg(color));
        const std::string k = p.key;
        connect(b, &QPushButton::clicked, this,
            [this, k] { m_calc.guard("checklist", [this, k] { chkToggleTemplate(m_calc, k); }); });
        fl->addWidget(b);
    }

    // The banner shows only when there is text. It uses the danger colours when ban.rojo is set
    // and the warning colours otherwise.
    const Banner ban = bannerVencimientos(m_calc);
    m_banner->setVisible(!ban.texto.empty());
    m_banner->setText(qs(ban.texto));
    const QColor bc = ban.rojo ? t.danger : t.warning;
    m_banner->setStyleSheet(QString("QLabel { background: %1; border: 1px solid %2; color: %3; border-radius: 10px; "
                                    "padding: 10px 14px; font-weight: 700; }")
                                .arg((ban.rojo ? t.dangerBg : t.warningBg).name(), bc.name(),
                                    t.dark ? t.text.name() : QStringLiteral("#0f2233")));

    // Progress counts only the active templates. The bar clamps the percentage again on its own.
    const Avance a = avance(m_calc, activas);
    m_avance->setText(qs(textoAvance(a)));
    m_barra->mostrar(a.pct);
    m_uso->setStyleSheet(QString("color: %1; font-size: 12px;").arg(t.text2.name()));
    actualizarUso();

    // Exactly the button whose name matches the stored filter gets the "primary" property.
    // repolish is needed because Qt does not re-apply property-based styles on its own.
    for (QPushButton* b : m_filtros->findChildren<QPushButton*>()) {
        const bool elegido = b->objectName() == qs("chk-filtro-" + filtro);
        b->setProperty("primary", elegido);
        repolish(b);
    }

    // The cards, one block per active template in activation order.
    auto* tarjetas = new QWidget(this);
    tarjetas->setObjectName("chk-tarjetas");
    auto* tv = new QVBoxLayout(tarjetas);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(14);
    int mostrados = 0;
    for (const std::string& k : activas) {
        // Keys with no matching template are skipped.
        const Plantilla* p = plantilla(k);
        if (!p)
            continue;
        std::vector<std::pair<const Documento*, int>> docs;
        int hechos = 0;
        // hechos counts every document in the template, whatever the filter, while docs keeps only
        // the matching ones, each with its 1-based place in the full list. For example, with the
        // "listo" filter and documents 1 and 3 ready, the two cards are numbered 1 and 3.
        for (std::size_t i = 0; i < p->docs.size(); ++i) {
            const std::string est = entrada(m_calc, p->docs[i].id).estado;
            hechos += esHecho(est);
            if (filtro == "all" || est == filtro)
                docs.emplace_back(&p->docs[i], static_cast<int>(i) + 1);
        }
        // A template with no document in the chosen state gets no block at all.
        if (docs.empty())
            continue;
        mostrados += static_cast<int>(docs.size());
        auto* bloque = new QFrame(tarjetas);
        bloque->setObjectName("cxCard");
        bloque->setProperty("plantilla", qs(k));
        auto* bv = new QVBoxLayout(bloque);
        bv->setContentsMargins(16, 12, 16, 14);
        bv->setSpacing(8);
        auto* cab = new QHBoxLayout();
        auto* titulo = envuelta(std::string(p->icon) + " " + p->label, "cxCardTitle", bloque);
        titulo->setStyleSheet(QString("color: %1;").arg(tinta(t, p->color)));
        cab->addWidget(titulo, 1);
        const int n = static_cast<int>(p->docs.size());
        // The percentage is rounded: 2 of 3 gives 66.67, shown as 67. A template with no documents
        // shows 0 rather than dividing by zero.
        const int pct = n ? static_cast<int>(std::lround(100.0 * hechos / n)) : 0;
        auto* cuenta = plainLabel(std::to_string(hechos) + "/" + std::to_string(n) + " · " + std::to_string(pct) + "%",
            "cxFieldLabel", bloque);
        cuenta->setObjectName(qs("chk-cuenta-" + k));
        cab->addWidget(cuenta, 0, Qt::AlignTop);
        bv->addLayout(cab);
        for (const auto& [d, pos] : docs)
            bv->addWidget(tarjetaDocumento(d->id, pos, bloque));
        tv->addWidget(bloque);
    }
    // When no card is shown in any block, a notice takes their place, with a button that switches
    // the filter back to "all".
    if (mostrados == 0) {
        auto* vacio = new QFrame(tarjetas);
        vacio->setObjectName("cxNotice");
        auto* vv = new QVBoxLayout(vacio);
        vv->setContentsMargins(18, 18, 18, 18);
        auto* texto = plainLabel("📭 No hay documentos en el estado seleccionado.", "cxHint", vacio);
        texto->setAlignment(Qt::AlignCenter);
        vv->addWidget(texto);
        auto* todos = button("Ver todos", vacio);
        todos->setObjectName("chk-ver-todos");
        connect(todos, &QPushButton::clicked, this, [this] { chkFilter(m_calc, "all"); });
        vv->addWidget(todos, 0, Qt::AlignHCenter);
        tv->addWidget(vacio);
    }
    // Drawing again always runs on a later turn than the click that asked for it, so the old cards
    // can go at once.
    delete m_tarjetas;
    m_tarjetas = tarjetas;
    m_cuerpoLayout->addWidget(tarjetas);
}

// Builds one document card from the template's definition of the document and its stored entry.
// The card is styled by state and holds rows for the state, note, optional date, notes, attachment
// and last change.
QWidget* ChecklistPanel::tarjetaDocumento(const std::string& id, int posicion, QWidget* padre)
{
    const Theme& t = themeOf(this);
    const Documento* d = documento(id);
    const EntradaDoc en = entrada(m_calc, id);
    const EstadoDoc& est = estadoDoc(en.estado);

    auto* card = new QFrame(padre);
    // The object name is the stylesheet selector below, so the style reaches only this card and
    // not the frames nested inside it.
    card->setObjectName(qs("chk-doc-" + id));
    card->setProperty("estado", qs(en.estado));
    // Lets the frame paint the background set by its stylesheet.
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The fill comes from relleno, and a 4 px left border carries the state's raw colour.
    card->setStyleSheet(
        QString("QFrame#%1 { background: %2; border: 1px solid %3; border-left: 4px solid %4; "
                "border-radius: 10px; }")
            .arg(card->objectName(), relleno(t, est.fill, est.color), t.border.name(), QString::fromUtf8(est.color)));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);

    // 1–2. State button, position and description, state choice.
    auto* fila = new QHBoxLayout();
    fila->setSpacing(10);
    auto* ciclo = button(est.icon, card);
    ciclo->setObjectName(qs("chk-ciclo-" + id));
    ciclo->setToolTip("Clic para cambiar estado");
    ciclo->setFixedWidth(42);
    connect(ciclo, &QPushButton::clicked, this,
        [this, id] { m_calc.guard("checklist", [this, id] { chkCycle(m_calc, id); }); });
    fila->addWidget(ciclo, 0, Qt::AlignTop);
    auto* titulo = envuelta(std::to_string(posicion) + ". " + d->desc, "chk-desc", card);
    titulo->setStyleSheet("font-weight: 700; font-size: 14px;");
    fila->addWidget(titulo, 1);
    auto* eleccion = new SymbolComboBox(card);
    eleccion->setObjectName(qs("chk-estado-" + id));
    for (const EstadoDoc& e : CHK_ESTADOS())
        eleccion->addItem(QString::fromUtf8(e.icon) + " " + QString::fromUtf8(e.label), QString::fromUtf8(e.key));
    // Selects the stored state. A state that is not in the list makes findData return -1, which
    // leaves the combo with no selection.
    eleccion->setCurrentIndex(eleccion->findData(qs(en.estado)));
    // Wide enough for the longest state ("✅ Entregado", "🟡 En proceso") beside its arrow.
    eleccion->setMinimumWidth(165);
    // activated fires only on a user's choice, so the setCurrentIndex above does not write
    // anything back.
    connect(eleccion, &QComboBox::activated, this, [this, id, eleccion](int i) {
        const std::string k = eleccion->itemData(i).toString().toStdString();
        m_calc.guard("checklist", [this, id, k] { chkSetEstado(m_calc, id, k); });
    });
    fila->addWidget(eleccion, 0, Qt::AlignTop);
    v->addLayout(fila);

    // 3. The note.
    v->addWidget(envuelta(std::string("💡 ") + d->nota, "cxHint", card));

    // 4. Issue date and the expiry light.
    if (d->vig > 0) {
        auto* ff = new QHBoxLayout();
        ff->setSpacing(8);
        ff->addWidget(plainLabel("📅 Fecha de emisión:", "cxFieldLabel", card));
        auto* fecha = new FechaEdit(card);
        fecha->setObjectName(qs("chk-fecha-" + id));
        fecha->setCalendarPopup(true);
        fecha->setDisplayFormat("dd-MM-yyyy");
        // The minimum date stands for "no date" and is shown as the special text "Sin fecha".
        fecha->setMinimumDate(QDate(1990, 1, 1));
        fecha->setSpecialValueText("Sin fecha");
        const QDate guardada = QDate::fromString(qs(en.fechaEmision), "yyyy-MM-dd");
        // A missing or unparsable stored date falls back to the minimum, so the field shows "Sin
        // fecha".
        fecha->setDate(guardada.isValid() ? guardada : fecha->minimumDate());
        // Turns the minimum date back into "" and any other date into yyyy-MM-dd. It writes only
        // when the text differs from the stored one, so leaving the field unchanged stores
        // nothing.
        auto fijar = [this, id, fecha] {
            const QDate f = fecha->date();
            const std::string texto = f == fecha->minimumDate() ? "" : f.toString("yyyy-MM-dd").toStdString();
            if (texto != entrada(m_calc, id).fechaEmision)
                m_calc.guard("checklist", [this, id, texto] { chkSetFechaEmision(m_calc, id, texto); });
        };
        connect(fecha, &QDateEdit::editingFinished, this, fijar);
        // vacia is captured when the card is built. Picking a day in the calendar goes through the
        // same fijar as typing does.
        fecha->alPreparar = [this, fijar, vacia = !guardada.isValid()](QCalendarWidget* calendario) {
            connect(calendario, &QCalendarWidget::clicked, this, fijar);
            // An empty date opens its calendar on today's month, not at the earliest date; only the
            // page moves, so the field keeps saying "Sin fecha" until the user picks a day.
            if (vacia)
                calendario->setCurrentPage(hoyLocal(m_calc).year, hoyLocal(m_calc).month);
        };
        ff->addWidget(fecha);
        // The clear button exists only when a valid date is stored.
        if (guardada.isValid()) {
            auto* quitar = button("✕", card);
            quitar->setObjectName(qs("chk-fecha-quitar-" + id));
            quitar->setToolTip("Quitar la fecha de emisión");
            connect(quitar, &QPushButton::clicked, this,
                [this, id] { m_calc.guard("checklist", [this, id] { chkSetFechaEmision(m_calc, id, ""); }); });
            ff->addWidget(quitar);
        }
        // When _chkVencimiento returns a value, the row shows its light and due date. Otherwise it
        // shows the validity period with a hint to enter a date.
        if (auto venc = _chkVencimiento(en.fechaEmision, d->vig, hoyLocal(m_calc))) {
            auto* pill = plainLabel(venc->icono + " " + venc->etiqueta, "chk-semaforo", card);
            pill->setObjectName(qs("chk-semaforo-" + id));
            const QColor c(QString::fromStdString(venc->color));
            // The text uses the theme-adjusted colour while the border keeps the raw one.
            pill->setStyleSheet(QString("QLabel { color: %1; border: 1px solid %2; border-radius: 10px; "
                                        "padding: 2px 10px; font-weight: 700; font-size: 12px; }")
                                    .arg(tinta(t, venc->color), c.name()));
            ff->addWidget(pill);
            ff->addWidget(plainLabel("Vence: " + shortNumericDateEsCl(venc->vence), "cxHint", card));
        } else {
            auto* sin = envuelta(
                "Vigencia " + std::to_string(d->vig) + " días · Ingrese fecha para activar semáforo", "cxHint", card);
            sin->setObjectName(qs("chk-semaforo-" + id));
            ff->addWidget(sin, 1);
        }
        ff->addStretch(1);
        v->addLayout(ff);
    }

    // 5. Notes, stored on every keystroke without drawing anything again.
    auto* notas = new QPlainTextEdit(card);
    notas->setObjectName(qs("chk-nota-" + id));
    notas->setPlaceholderText("Notas u observaciones de este documento...");
    // The text is filled in before textChanged is connected, so loading the card does not write
    // the note back.
    notas->setPlainText(qs(en.nota));
    notas->setFixedHeight(52);
    notas->setTabChangesFocus(true);
    connect(notas, &QPlainTextEdit::textChanged, this, [this, id, notas] {
        const std::string texto = notas->toPlainText().toStdString();
        m_calc.guard("checklist", [this, id, texto] { chkSetNota(m_calc, id, texto); });
    });
    v->addWidget(notas);

    // 6. Attachment.
    auto* fa = new QHBoxLayout();
    fa->setSpacing(8);
    // With an attachment the row offers view, name, size and remove. Without one it offers only
    // the attach button.
    if (auto adj = adjunto(m_calc, id)) {
        auto* ver = button("📄 Ver PDF", card);
        ver->setObjectName(qs("chk-ver-pdf-" + id));
        connect(ver, &QPushButton::clicked, this, [this, id] { verPdf(id); });
        fa->addWidget(ver);
        auto* nombre = plainLabel(adj->name, "chk-pdf-nombre", card);
        nombre->setObjectName(qs("chk-pdf-nombre-" + id));
        nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
        nombre->setMinimumWidth(40);
        // An Ignored horizontal policy lets a long file name shrink instead of widening the card.
        // The tooltip keeps the full name.
        nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        nombre->setToolTip(qs(adj->name));
        fa->addWidget(nombre, 1);
        fa->addWidget(plainLabel("(" + std::to_string(std::lround(adj->size / 1024)) + " KB)", "cxHint", card));
        auto* quitar = button("🗑 Quitar", card);
        quitar->setObjectName(qs("chk-quitar-pdf-" + id));
        connect(quitar, &QPushButton::clicked, this,
            [this, id] { m_calc.guard("checklist", [this, id] { chkRemovePdf(m_calc, id); }); });
        fa->addWidget(quitar);
    } else {
        auto* adjuntarB = button("📎 Adjuntar PDF", card);
        adjuntarB->setObjectName(qs("chk-adjuntar-" + id));
        connect(adjuntarB, &QPushButton::clicked, this, [this, id] { adjuntar(id); });
        fa->addWidget(adjuntarB);
        fa->addWidget(plainLabel("Máx. recomendado: 4 MB", "cxHint", card));
        fa->addStretch(1);
    }
    v->addLayout(fa);

    // 7. Last change.
    if (const std::string upd = textoActualizacion(m_calc, en.fechaUpd); !upd.empty()) {
        auto* l = plainLabel(upd, "cxHint", card);
        l->setStyleSheet("font-size: 11px;");
        v->addWidget(l);
    }
    return card;
}

// The picker's empty result means the user cancelled. An unreadable file shows a toast and stores
// nothing. Otherwise the whole file is read into memory and handed on with its bare file name,
// without its folder.
void ChecklistPanel::adjuntar(const std::string& id)
{
    const QString ruta = elegirPdf()();
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        m_calc.showToast("⚠ No se pudo leer el archivo: " + f.errorString().toStdString());
        return;
    }
    const QByteArray bytes = f.readAll();
    const std::string nombre = QFileInfo(ruta).fileName().toStdString();
    m_calc.guard("checklist", [&] { chkUploadPdf(m_calc, id, nombre, bytes.toStdString()); });
}

// Shows a toast when the stored bytes cannot be retrieved. Otherwise it opens a viewer, parented
// to the top window, straight from the bytes, titled with the attachment's name or "PDF adjunto"
// when there is none.
void ChecklistPanel::verPdf(const std::string& id)
{
    const auto bytes = pdfAdjunto(m_calc, id);
    if (!bytes.ok()) {
        m_calc.showToast("Error al abrir el PDF: " + bytes.error());
        return;
    }
    const auto adj = adjunto(m_calc, id);
    normas::Norma n;
    n.titulo = adj ? adj->name : std::string("PDF adjunto");
    auto* visor = new normas::VisorPdf(window(), n, QString(), normas::ServiciosNormas{});
    visor->abrirBytes(QByteArray::fromStdString(bytes.value()));
}

void registerChecklistWidgets()
{
    // Registers a factory, so each panel of this kind is a new ChecklistPanel bound to the given
    // calculator and parent.
    registerWidgetKind(PANEL, [](Calculadora& c, QWidget* p) { return new ChecklistPanel(c, p); });
}

}  // namespace cx::ui
