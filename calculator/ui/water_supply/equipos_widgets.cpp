#include "equipos_widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "calculator/core/links.h"
#include "calculator/modules/water_supply/arranque.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/estanque.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator/modules/water_supply/presurizacion.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "calculator/ui/water_supply/bomba_chart.h"
#include "common/format.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

constexpr int ROW_HEIGHT = 40;

// Badge colours per manufacturer (white text); others get a slate badge.
QColor colorMarca(const QString& marca)
{
    static const std::map<QString, QColor> colores = {
        {"Sensus", QColor("#0e7490")},
        {"Elster", QColor("#b45309")},
        {"Itron", QColor("#15803d")},
        {"Tavira", QColor("#be123c")},
        {"Lautaro", QColor("#7c3aed")},
        {"Zenner", QColor("#1d4ed8")},
        {"Maddalena", QColor("#a16207")},
        {"Grundfos", QColor("#1e40af")},
        {"Pedrollo", QColor("#0f766e")},
        {"DAB", QColor("#b91c1c")},
        {"Ebara", QColor("#4338ca")},
        {"Wilo", QColor("#15803d")},
        {"Hidrostal", QColor("#9a3412")},
        {"Bioplastic", QColor("#0369a1")},
        {"Infraplast", QColor("#047857")},
        {"Globalplast", QColor("#6d28d9")},
    };
    auto it = colores.find(marca);
    return it == colores.end() ? QColor("#475569") : it->second;
}

QLabel* badge(const QString& texto, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QString("QLabel { background: %1; color: #ffffff; border-radius: 8px; padding: 2px 7px; "
                             "font-weight: 700; font-size: 11px; }")
                         .arg(color.name()));
    return l;
}

QColor tonoColor(CeldaCat::Tono tono, const Theme& t)
{
    switch (tono) {
    case CeldaCat::Tono::Ok: return t.successText;
    case CeldaCat::Tono::Mal: return t.dangerText;
    case CeldaCat::Tono::Suave: return t.text3;
    case CeldaCat::Tono::Normal: break;
    }
    return t.text;
}

// A hydropneumatic tank or an electronic controller beside its pump, as the schemes show them.
class EsquemaDibujo : public QWidget {
public:
    EsquemaDibujo(bool electronico, QWidget* parent) : QWidget(parent), m_electronico(electronico)
    {
        setFixedSize(150, 96);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& t = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor linea = t.text2;
        const QColor acento = t.link;
        const QColor agua = t.dark ? QColor(96, 165, 250, 90) : QColor(21, 101, 192, 60);
        // The pump: a circle with its motor and the pipe to the building.
        p.setPen(QPen(linea, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(38, 70), 14, 14);
        p.drawRect(QRectF(8, 63, 16, 14));
        p.drawLine(QPointF(52, 70), QPointF(142, 70));
        p.drawLine(QPointF(38, 56), QPointF(38, 40));
        if (!m_electronico) {
            // Vertical tank with its membrane and the water below it.
            const QRectF tanque(86, 8, 40, 56);
            p.setBrush(agua);
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(tanque.left(), tanque.center().y() + 6, tanque.width(), tanque.height() / 2 - 6));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(acento, 2));
            p.drawRoundedRect(tanque, 14, 14);
            p.setPen(QPen(acento, 1.5, Qt::DashLine));
            p.drawLine(QPointF(tanque.left() + 4, tanque.center().y() + 6),
                QPointF(tanque.right() - 4, tanque.center().y() + 6));
            p.setPen(QPen(linea, 2));
            p.drawLine(QPointF(106, 64), QPointF(106, 70));
        } else {
            // Controller box with a display and a wire to the motor.
            const QRectF caja(80, 10, 52, 40);
            p.setPen(QPen(acento, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caja, 6, 6);
            p.setBrush(agua);
            p.drawRect(QRectF(88, 17, 36, 13));
            p.setPen(QPen(acento, 1.5));
            p.drawText(QRectF(88, 17, 36, 13), Qt::AlignCenter, "bar");
            p.setPen(QPen(linea, 1.5, Qt::DashLine));
            p.drawLine(QPointF(80, 30), QPointF(16, 30));
            p.drawLine(QPointF(16, 30), QPointF(16, 63));
            p.setPen(QPen(linea, 2));
            p.drawLine(QPointF(106, 50), QPointF(106, 70));
        }
    }

private:
    bool m_electronico;
};

}  // namespace

// ── catalogs ──

CatalogoWidget::CatalogoWidget(Calculadora& calc, Config config, QWidget* parent)
    : QWidget(parent), m_calc(calc), m_cfg(std::move(config))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_tabla = new TablaAjustada(this);
    m_tabla->setObjectName(m_cfg.nombre);
    // Many columns: a smaller face keeps every one of them inside the card.
    m_tabla->setStyleSheet("QTableWidget { font-size: 12px; } QHeaderView::section { font-size: 11px; padding: 4px; }");
    m_tabla->setColumnCount(m_cfg.columnas.size());
    m_tabla->setHorizontalHeaderLabels(m_cfg.columnas);
    m_tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_tabla->horizontalHeader()->setStretchLastSection(true);
    m_tabla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabla->installEventFilter(this);
    m_tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setMouseTracking(true);
    m_tabla->setCursor(Qt::PointingHandCursor);
    m_tabla->setToolTip("Clic en una fila para ver su ficha técnica");
    v->addWidget(m_tabla);
    connect(m_tabla, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0 || static_cast<std::size_t>(row) >= m_filas.size())
            return;
        const FilaCat fila = m_filas[static_cast<std::size_t>(row)];
        const bool web = m_cfg.columnaWeb && column == m_tabla->columnCount() - 1;
        // The table is redrawn by the selection; let the click finish first.
        QMetaObject::invokeMethod(
            this,
            [this, fila, web] {
                m_calc.guard("catálogo", [&] {
                    if (web)
                        equipos::abrirWeb(m_calc, fila.web.toStdString());
                    else if (m_cfg.seleccionar)
                        m_cfg.seleccionar(fila.indice);
                });
            },
            Qt::QueuedConnection);
    });

    m_ficha = new QFrame(this);
    m_ficha->setObjectName("cxSubCard");
    m_fichaLayout = new QVBoxLayout(m_ficha);
    m_fichaLayout->setContentsMargins(18, 14, 18, 16);
    m_fichaLayout->setSpacing(8);
    v->addWidget(m_ficha);

    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == m_cfg.topic)
            rebuild();
    });
    rebuild();
}

CatalogoWidget::~CatalogoWidget()
{
    m_calc.unsubscribe(m_token);
}

void CatalogoWidget::rebuild()
{
    const Theme& tema = themeOf(this);
    m_filas = m_cfg.filas ? m_cfg.filas() : std::vector<FilaCat>{};
    m_tabla->clearSpans();
    m_tabla->clearContents();
    const int cols = m_tabla->columnCount();
    if (m_filas.empty()) {
        m_tabla->setRowCount(1);
        m_tabla->setSpan(0, 0, 1, cols);
        auto* it = celdaFija(m_cfg.vacio, Qt::AlignCenter);
        it->setForeground(tema.text2);
        m_tabla->setItem(0, 0, it);
        m_tabla->setRowHeight(0, ROW_HEIGHT);
    } else {
        m_tabla->setRowCount(static_cast<int>(m_filas.size()));
        const QColor resalte = tema.dark ? QColor(5, 150, 105, 40) : QColor(209, 250, 229, 140);
        for (int r = 0; r < static_cast<int>(m_filas.size()); ++r) {
            const FilaCat& f = m_filas[static_cast<std::size_t>(r)];
            auto* holder = new QWidget(m_tabla);
            auto* hl = new QHBoxLayout(holder);
            hl->setContentsMargins(6, 0, 6, 0);
            hl->addWidget(badge(f.marca, colorMarca(f.marca), holder), 0, Qt::AlignVCenter);
            hl->addStretch();
            m_tabla->setCellWidget(r, 0, holder);
            m_tabla->setItem(r, 0, celdaFija(""));
            for (int c = 0; c < static_cast<int>(f.celdas.size()) && c + 1 < cols; ++c) {
                const CeldaCat& cc = f.celdas[static_cast<std::size_t>(c)];
                auto* it = celdaFija(cc.texto);
                it->setForeground(tonoColor(cc.tono, tema));
                if (cc.negrita) {
                    QFont fb = it->font();
                    fb.setBold(true);
                    it->setFont(fb);
                }
                m_tabla->setItem(r, c + 1, it);
            }
            if (m_cfg.columnaWeb) {
                auto* it = celdaFija(f.web.isEmpty() ? "—" : "📄 Web", Qt::AlignCenter);
                it->setForeground(f.web.isEmpty() ? tema.text3 : tema.link);
                if (!f.web.isEmpty())
                    it->setToolTip(f.web);
                m_tabla->setItem(r, cols - 1, it);
            }
            if (f.destacada)
                for (int c = 0; c < cols; ++c)
                    if (auto* it = m_tabla->item(r, c))
                        it->setBackground(resalte);
        }
    }
    m_tabla->resizeColumnsToContents();
    m_naturales.assign(static_cast<std::size_t>(cols), 0);
    for (int c = 0; c < cols; ++c)
        m_naturales[static_cast<std::size_t>(c)] = m_tabla->columnWidth(c) + 4;
    if (!m_filas.empty()) {
        // The badge is a cell widget: its column takes the widest badge.
        int badge = 0;
        for (int r = 0; r < m_tabla->rowCount(); ++r)
            if (QWidget* w = m_tabla->cellWidget(r, 0))
                badge = std::max(badge, w->sizeHint().width());
        m_naturales[0] = std::max(m_naturales[0], badge + 16);
    }
    ajustarAnchos();
    rebuildFicha();
}

void CatalogoWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)  // a new theme: the marks take its colours
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
}

bool CatalogoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabla && event->type() == QEvent::Resize) {
        auto* re = static_cast<QResizeEvent*>(event);
        if (re->size().width() != re->oldSize().width())
            QMetaObject::invokeMethod(
                this, [this] { ajustarAnchos(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CatalogoWidget::ajustarAnchos()
{
    if (m_naturales.empty())
        return;
    // The table fits the card: text columns give up width (and wrap) before anything scrolls.
    const int disponible = m_tabla->viewport()->width() - 2;
    std::vector<int> anchos = m_naturales;
    constexpr int MINIMO = 84;    // a wrapped text column keeps a word per line
    constexpr int ESTRECHO = 46;  // a figure column keeps its figures
    auto reducir = [&](const std::vector<int>& cols, int minimo) {
        int suma = 0;
        for (int w : anchos)
            suma += w;
        if (disponible <= 200 || suma <= disponible)
            return;
        int reducible = 0;
        for (int c : cols)
            reducible += std::max(0, anchos[static_cast<std::size_t>(c)] - minimo);
        const double parte = reducible > 0 ? std::min(1.0, double(suma - disponible) / reducible) : 0;
        for (int c : cols) {
            int& w = anchos[static_cast<std::size_t>(c)];
            w -= static_cast<int>(std::ceil(std::max(0, w - minimo) * parte));
        }
    };
    // First the text columns wrap; then, if still needed, every other column but the badge and
    // the last one (the verdict) gives up its spare room.
    reducir(m_cfg.flexibles, MINIMO);
    std::vector<int> resto;
    const int ultima = static_cast<int>(anchos.size()) - 1;
    for (int c = 1; c <= ultima; ++c)
        if (c != m_cfg.veredicto && !(m_cfg.columnaWeb && c == ultima)
            && std::find(m_cfg.flexibles.begin(), m_cfg.flexibles.end(), c) == m_cfg.flexibles.end())
            resto.push_back(c);
    reducir(resto, ESTRECHO);
    for (int c = 0; c < static_cast<int>(anchos.size()); ++c)
        m_tabla->setColumnWidth(c, anchos[static_cast<std::size_t>(c)]);
    if (!m_filas.empty()) {
        m_tabla->resizeRowsToContents();
        for (int r = 0; r < m_tabla->rowCount(); ++r)
            m_tabla->setRowHeight(r, std::max(ROW_HEIGHT, m_tabla->rowHeight(r) + 6));
    }
    m_tabla->ajustarAltura();
}

// Empties a layout: its widgets and those of the layouts nested in it go too.
static void vaciar(QLayout* layout)
{
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* l = it->layout()) {
            vaciar(l);
        }
        delete it;
    }
}

void CatalogoWidget::rebuildFicha()
{
    vaciar(m_fichaLayout);
    const std::optional<FichaCat> ficha = m_cfg.ficha ? m_cfg.ficha() : std::nullopt;
    m_ficha->setVisible(ficha.has_value());
    if (!ficha)
        return;
    const Theme& tema = themeOf(this);
    auto* titulo = new QLabel(ficha->titulo, m_ficha);
    titulo->setTextFormat(Qt::PlainText);
    titulo->setObjectName("cxCardTitle");
    m_fichaLayout->addWidget(titulo);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    const int porFila = 3;
    for (int i = 0; i < static_cast<int>(ficha->lineas.size()); ++i) {
        const auto& [campo, valor] = ficha->lineas[static_cast<std::size_t>(i)];
        auto* box = new QWidget(m_ficha);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(0);
        auto* c = new QLabel(campo, box);
        c->setTextFormat(Qt::PlainText);
        c->setObjectName("cxFieldLabel");
        auto* val = new QLabel(valor, box);
        val->setTextFormat(Qt::PlainText);
        val->setWordWrap(true);
        val->setStyleSheet("font-weight: 600;");
        bl->addWidget(c);
        bl->addWidget(val);
        grid->addWidget(box, i / porFila, i % porFila);
    }
    for (int c = 0; c < porFila; ++c)
        grid->setColumnStretch(c, 1);
    m_fichaLayout->addLayout(grid);

    if (!ficha->verificacion.empty()) {
        auto* sub = new QLabel("🔍 Verificación vs Punto de Diseño", m_ficha);
        sub->setTextFormat(Qt::PlainText);
        sub->setObjectName("cxCardTitle");
        m_fichaLayout->addWidget(sub);
        auto* t = new TablaAjustada(m_ficha);
        t->setObjectName("bom-cat-verificacion");
        t->setColumnCount(3);
        t->setHorizontalHeaderLabels({"Criterio", "Resultado", "Estado"});
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->setRowCount(static_cast<int>(ficha->verificacion.size()));
        for (int r = 0; r < t->rowCount(); ++r) {
            const auto& [crit, res, ok] = ficha->verificacion[static_cast<std::size_t>(r)];
            t->setItem(r, 0, celdaFija(crit));
            t->setItem(r, 1, celdaFija(res));
            auto* e = celdaFija(ok ? "✓ OK" : "✗ Insuf.");
            e->setForeground(tonoColor(ok ? CeldaCat::Tono::Ok : CeldaCat::Tono::Mal, tema));
            t->setItem(r, 2, e);
            t->setRowHeight(r, 34);
        }
        t->ajustarAltura();
        m_fichaLayout->addWidget(t);
        auto* ver = new QLabel(ficha->veredicto, m_ficha);
        ver->setTextFormat(Qt::PlainText);
        ver->setObjectName("bom-cat-veredicto");
        const QColor c = tonoColor(ficha->veredictoOk ? CeldaCat::Tono::Ok : CeldaCat::Tono::Mal, tema);
        ver->setStyleSheet(QString("font-weight: 700; color: %1;").arg(c.name()));
        m_fichaLayout->addWidget(ver);
    }

    auto* obsT = new QLabel("Observaciones:", m_ficha);
    obsT->setObjectName("cxFieldLabel");
    m_fichaLayout->addWidget(obsT);
    auto* obs = new QLabel(ficha->obs, m_ficha);
    obs->setTextFormat(Qt::PlainText);
    obs->setWordWrap(true);
    m_fichaLayout->addWidget(obs);
    if (!ficha->web.isEmpty()) {
        auto* web = button("📄 " + ficha->web.toStdString(), m_ficha);
        web->setObjectName("cxFichaWeb");
        const std::string url = ficha->web.toStdString();
        connect(web, &QPushButton::clicked, this,
            [this, url] { m_calc.guard("ficha técnica", [&] { equipos::abrirWeb(m_calc, url); }); });
        auto* row = new QHBoxLayout();
        row->addWidget(web);
        row->addStretch();
        m_fichaLayout->addLayout(row);
    }
}

namespace {

CatalogoWidget* catalogoMedidores(Calculadora& calc, QWidget* parent)
{
    CatalogoWidget::Config cfg;
    cfg.nombre = "map-catalogo";
    cfg.columnas = {"Fabricante", "Modelo", "Tipo", "DN\n(mm)", "Pulg.", "Qn\nnominal\n(m³/h)", "Q mín.\n(L/h)",
        "Q máx.\n(m³/h)", "P.carga\na Qn\n(mca)", "P.tra-\nbajo\n(bar)", "Longi-\ntud\n(mm)", "Norma", "Uso típico",
        "Cumple DN"};
    cfg.flexibles = {1, 2, 11, 12};
    cfg.veredicto = 13;
    cfg.topic = medidor::TOPIC_CATALOGO;
    cfg.vacio = "Sin medidores con los filtros seleccionados";
    cfg.filas = [&calc] {
        const auto dn = medidor::dnAdoptado(calc.fields().text(link::MAP_RESULT));
        std::vector<FilaCat> out;
        for (const medidor::FilaMedidor& f : medidor::filtrarMedidores(medidor::filtroActual(calc), dn)) {
            const medidor::Medidor& m = medidor::MEDIDORES_CATALOGO()[f.indice];
            CeldaCat cumple;
            switch (f.compat) {
            case medidor::Compat::Indeterminada: cumple = {"Calcule primero", CeldaCat::Tono::Suave, false}; break;
            case medidor::Compat::Si:
                cumple = {qs("✅ Sí\nDN" + std::to_string(m.dn) + " adoptado"), CeldaCat::Tono::Ok, true};
                break;
            case medidor::Compat::No:
                cumple = {
                    qs("❌ No\nDN" + std::to_string(m.dn) + "≠DN" + std::to_string(*dn)), CeldaCat::Tono::Mal, false};
                break;
            }
            out.push_back(FilaCat{f.indice, QString::fromUtf8(m.marca),
                {{QString::fromUtf8(m.modelo), CeldaCat::Tono::Normal, true}, {QString::fromUtf8(m.tipo)},
                    {QString::number(m.dn)}, {QString::fromUtf8(m.pulg)}, {qs(plainNumber(m.qnM3h))},
                    {qs(plainNumber(m.qMinLh))}, {qs(plainNumber(m.qMaxM3h))}, {qs(fixed(m.pcargaQn, 1))},
                    {qs(plainNumber(m.ptrabBar))}, {qs(plainNumber(m.longMm))}, {QString::fromUtf8(m.norma)},
                    {QString::fromUtf8(m.uso)}, cumple},
                QString::fromUtf8(m.web), f.compat == medidor::Compat::Si});
        }
        return out;
    };
    cfg.seleccionar = [&calc](std::size_t i) { medidor::mapSeleccionarMedidor(calc, i); };
    cfg.ficha = [&calc]() -> std::optional<FichaCat> {
        const auto sel = medidor::medidorSeleccionado(calc);
        if (!sel)
            return std::nullopt;
        const medidor::Medidor& m = medidor::MEDIDORES_CATALOGO()[*sel];
        FichaCat f;
        f.titulo = "📋 Ficha Técnica — Medidor Seleccionado";
        for (const auto& l : medidor::fichaMedidor(m))
            f.lineas.push_back({qs(l.campo), qs(l.valor)});
        f.obs = QString::fromUtf8(m.obs);
        f.web = QString::fromUtf8(m.web);
        return f;
    };
    return new CatalogoWidget(calc, std::move(cfg), parent);
}

CatalogoWidget* catalogoEstanques(Calculadora& calc, QWidget* parent)
{
    CatalogoWidget::Config cfg;
    cfg.nombre = "est-catalogo";
    cfg.columnas = {"Fabricante", "Modelo / SKU", "Tipo", "Vol. (L)", "Alto (mm)", "Ø / Ancho\n(mm)", "Vol. (m³)",
        "Material", "Uso", "Cumple vol.", "Ficha / Web"};
    cfg.columnaWeb = true;
    cfg.flexibles = {2, 7, 8};
    cfg.veredicto = 9;
    cfg.topic = estanque::TOPIC_CATALOGO;
    cfg.vacio = "Sin estanques con los filtros seleccionados";
    cfg.filas = [&calc] {
        const auto ref = estanque::volumenReferencia(calc.fields().text("est-vol"));
        std::vector<FilaCat> out;
        for (const estanque::FilaEstanque& f : estanque::filtrarEstanques(estanque::filtroActual(calc), ref)) {
            const estanque::Estanque& e = estanque::ESTANQUES_CATALOGO()[f.indice];
            CeldaCat cumple;
            switch (f.compat) {
            case estanque::Compat::Indeterminada: cumple = {"Calcule primero", CeldaCat::Tono::Suave, false}; break;
            case estanque::Compat::Si:
                cumple = {qs("✅ Sí\n+" + std::to_string(f.margen.value_or(0)) + "% margen"), CeldaCat::Tono::Ok, true};
                break;
            case estanque::Compat::No: cumple = {"❌ No\nVol. insuf.", CeldaCat::Tono::Mal, false}; break;
            }
            out.push_back(FilaCat{f.indice, QString::fromUtf8(e.marca),
                {{qs(std::string(e.modelo) + "\n" + e.sku), CeldaCat::Tono::Normal, true}, {QString::fromUtf8(e.tipo)},
                    {qs(thousands(static_cast<long long>(e.volL)))}, {qs(thousands(static_cast<long long>(e.alto)))},
                    {qs(thousands(static_cast<long long>(e.diam)))}, {qs(fixed(e.volL / 1000.0, 1))},
                    {QString::fromUtf8(e.material)}, {QString::fromUtf8(e.uso)}, cumple},
                QString::fromUtf8(e.web), f.compat == estanque::Compat::Si});
        }
        return out;
    };
    return new CatalogoWidget(calc, std::move(cfg), parent);
}

CatalogoWidget* catalogoBombas(Calculadora& calc, QWidget* parent)
{
    CatalogoWidget::Config cfg;
    cfg.nombre = "bom-catalogo";
    cfg.columnas = {"Marca", "Modelo", "Tipo", "Q máx\n(L/min)", "H máx\n(mca)", "Q\nnominal\n(L/min)",
        "H\nnominal\n(mca)", "Poten-\ncia\n(kW)", "Poten-\ncia\n(HP)", "η máx\n(%)", "NPSHr\n(m)", "Voltaje",
        "Cumple\ndiseño", "Ficha\ntécnica"};
    cfg.columnaWeb = true;
    cfg.flexibles = {1, 2, 11};
    cfg.veredicto = 12;
    cfg.topic = presurizacion::TOPIC_CATALOGO;
    cfg.vacio = "Sin bombas con los filtros seleccionados";
    cfg.filas = [&calc] {
        const auto d = presurizacion::disenoActual(calc);
        std::vector<FilaCat> out;
        for (const presurizacion::FilaBomba& f : presurizacion::filtrarCatalogo(presurizacion::filtroActual(calc), d)) {
            const presurizacion::BombaCat& b = presurizacion::BOMBAS_CATALOGO()[f.indice];
            const auto [arriba, abajo] = presurizacion::textoCumple(b, d);
            const CeldaCat::Tono tono = f.compat == presurizacion::Compat::Si ? CeldaCat::Tono::Ok
                : f.compat == presurizacion::Compat::No                       ? CeldaCat::Tono::Mal
                                                                              : CeldaCat::Tono::Suave;
            out.push_back(FilaCat{f.indice, QString::fromUtf8(b.marca),
                {{QString::fromUtf8(b.modelo), CeldaCat::Tono::Normal, true}, {QString::fromUtf8(b.tipo)},
                    {qs(plainNumber(b.qMax))}, {qs(plainNumber(b.hMax))}, {qs(plainNumber(b.qNom))},
                    {qs(plainNumber(b.hNom))}, {qs(fixed(b.potKW, 2))}, {qs(fixed(b.potKW * bomba::KW_A_HP, 2))},
                    {qs(plainNumber(b.etaMax))}, {b.npshR > 0 ? qs(plainNumber(b.npshR)) : QString("—")},
                    {QString::fromUtf8(b.voltaje)},
                    {qs(abajo.empty() ? arriba : arriba + "\n" + abajo), tono, f.compat == presurizacion::Compat::Si}},
                QString::fromUtf8(b.web), f.compat == presurizacion::Compat::Si});
        }
        return out;
    };
    cfg.seleccionar = [&calc](std::size_t i) { presurizacion::bomSeleccionarCatalogo(calc, i); };
    cfg.ficha = [&calc]() -> std::optional<FichaCat> {
        const auto sel = presurizacion::bombaCatalogoSeleccionada(calc);
        if (!sel)
            return std::nullopt;
        const presurizacion::BombaCat& b = presurizacion::BOMBAS_CATALOGO()[*sel];
        FichaCat f;
        f.titulo = "📋 Ficha Técnica — Bomba Seleccionada";
        for (const auto& l : presurizacion::fichaBomba(b))
            f.lineas.push_back({qs(l.campo), qs(l.valor)});
        if (const auto d = presurizacion::disenoActual(calc)) {
            const auto v = presurizacion::verificar(b, *d);
            for (const auto& x : v)
                f.verificacion.emplace_back(qs(x.criterio), qs(x.resultado), x.ok);
            f.veredicto = qs(presurizacion::veredictoFicha(v));
            f.veredictoOk = std::all_of(v.begin(), v.end(), [](const auto& x) { return x.ok; });
        }
        f.obs = QString::fromUtf8(b.obs);
        f.web = QString::fromUtf8(b.web);
        return f;
    };
    return new CatalogoWidget(calc, std::move(cfg), parent);
}

// The service connection's commercial diameters.
class ArrRecTable : public TablaAjustada {
public:
    ArrRecTable(Calculadora& calc, QWidget* parent) : TablaAjustada(parent), m_calc(calc)
    {
        setObjectName("arr-recom");
        setColumnCount(6);
        setHorizontalHeaderLabels(
            {"DN propuesto", "Vel (m/s)", "J (m/m)", "hf arranque (mca)", "Total (mca)", "Estado"});
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_token = calc.subscribe([this](const std::string& topic) {
            if (topic == arranque::TOPIC_REC)
                rebuild();
        });
        rebuild();
    }
    ~ArrRecTable() override { m_calc.unsubscribe(m_token); }

protected:
    void changeEvent(QEvent* e) override
    {
        TablaAjustada::changeEvent(e);
        if (e->type() == QEvent::StyleChange)
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
    }

private:
    void rebuild()
    {
        const Theme& t = themeOf(this);
        const auto& filas = arranque::estado(m_calc).filasRec;
        clearContents();
        setRowCount(static_cast<int>(filas.size()));
        const QColor resalte = t.dark ? QColor(5, 150, 105, 45) : QColor(209, 250, 229, 160);
        const Qt::Alignment der = Qt::AlignRight | Qt::AlignVCenter;
        for (int r = 0; r < rowCount(); ++r) {
            const arranque::FilaRecomendacion& f = filas[static_cast<std::size_t>(r)];
            setItem(r, 0, celdaFija(qs(f.label)));
            auto* v = celdaFija(qs(fixed(f.V, 3)), der);
            v->setForeground(tonoColor(f.velOk ? CeldaCat::Tono::Ok : CeldaCat::Tono::Mal, t));
            setItem(r, 1, v);
            setItem(r, 2, celdaFija(qs(fixed(f.J, 6)), der));
            setItem(r, 3, celdaFija(qs(fixed(f.hA, 3)), der));
            auto* tot = celdaFija(qs(fixed(f.total, 3)), der);
            tot->setForeground(tonoColor(f.totalOk ? CeldaCat::Tono::Ok : CeldaCat::Tono::Mal, t));
            setItem(r, 4, tot);
            auto* e = celdaFija(f.cumple ? "✓ CUMPLE" : "✗ No cumple");
            e->setForeground(tonoColor(f.cumple ? CeldaCat::Tono::Ok : CeldaCat::Tono::Mal, t));
            QFont fb = e->font();
            fb.setBold(true);
            e->setFont(fb);
            setItem(r, 5, e);
            if (f.cumple)
                for (int c = 0; c < 6; ++c)
                    item(r, c)->setBackground(resalte);
            setRowHeight(r, 34);
        }
        ajustarAltura();
    }
    Calculadora& m_calc;
    int m_token = 0;
};

// The duty points of the system and the selected pump.
class DutyTable : public TablaAjustada {
public:
    DutyTable(Calculadora& calc, QWidget* parent) : TablaAjustada(parent), m_calc(calc)
    {
        setObjectName("bom-tabla-tbody");
        setColumnCount(8);
        setHorizontalHeaderLabels({"Q (L/min)", "Q (m³/h)", "H sistema (mca)", "H bomba (mca)", "η bomba (%)",
            "Ph (kW)", "Pb (kW)", "Estado"});
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_token = calc.subscribe([this](const std::string& topic) {
            if (topic == bomba::TOPIC_CURVAS)
                rebuild();
        });
        rebuild();
    }
    ~DutyTable() override { m_calc.unsubscribe(m_token); }

protected:
    void changeEvent(QEvent* e) override
    {
        TablaAjustada::changeEvent(e);
        if (e->type() == QEvent::StyleChange)
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
    }

private:
    void rebuild()
    {
        const Theme& t = themeOf(this);
        clearSpans();
        clearContents();
        const auto& st = bomba::estado(m_calc);
        if (!st.ultimo) {
            setRowCount(1);
            setSpan(0, 0, 1, 8);
            auto* it = celdaFija("Calcule primero", Qt::AlignCenter);
            it->setForeground(t.text2);
            setItem(0, 0, it);
            setRowHeight(0, 34);
            ajustarAltura();
            return;
        }
        const auto filas = bomba::puntosTabla(*st.ultimo, bomba::bombaSeleccionada(m_calc));
        setRowCount(static_cast<int>(filas.size()));
        const QColor resalte = t.dark ? QColor(217, 119, 6, 55) : QColor(254, 243, 199);
        const Qt::Alignment der = Qt::AlignRight | Qt::AlignVCenter;
        for (int r = 0; r < rowCount(); ++r) {
            const bomba::FilaDuty& f = filas[static_cast<std::size_t>(r)];
            setItem(r, 0, celdaFija(qs(plainNumber(f.q)), der));
            setItem(r, 1, celdaFija(qs(fixed(f.q * 0.06, 3)), der));
            setItem(r, 2, celdaFija(qs(fixed(f.hs, 2)), der));
            setItem(r, 3, celdaFija(f.hb ? qs(fixed(*f.hb, 1)) : QString("—"), der));
            setItem(r, 4, celdaFija(f.eta ? qs(fixed(*f.eta, 0) + "%") : QString("—"), der));
            setItem(r, 5, celdaFija(qs(fixed(f.ph, 3)), der));
            setItem(r, 6, celdaFija(qs(fixed(f.pb, 3)), der));
            auto* e = celdaFija(qs(f.estado));
            if (f.estado != NOT_COMPUTED)
                e->setForeground(tonoColor(f.estado == "✓ OK" ? CeldaCat::Tono::Ok : CeldaCat::Tono::Mal, t));
            setItem(r, 7, e);
            if (f.destacada)
                for (int c = 0; c < 8; ++c) {
                    item(r, c)->setBackground(resalte);
                    QFont fb = item(r, c)->font();
                    fb.setBold(true);
                    item(r, c)->setFont(fb);
                }
            setRowHeight(r, 32);
        }
        ajustarAltura();
    }
    Calculadora& m_calc;
    int m_token = 0;
};

}  // namespace

// ── service connection diameter ──

ArrDnChoice::ArrDnChoice(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(plainLabel("Diámetro nominal arranque", "cxFieldLabel", this));
    m_combo = new QComboBox(this);
    m_combo->setObjectName("arr-dn");
    m_combo->setMaximumWidth(520);
    v->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this,
        [this](int i) { m_calc.typed("arr-dn", m_combo->itemData(i).toString().toStdString()); });
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == arranque::TOPIC_DN)
            rebuild();
    });
    m_fieldToken = calc.fields().subscribe([this](const std::string& id) {
        if (id == "arr-dn")
            select();
    });
    rebuild();
}

ArrDnChoice::~ArrDnChoice()
{
    m_calc.unsubscribe(m_token);
    m_calc.fields().unsubscribe(m_fieldToken);
}

void ArrDnChoice::rebuild()
{
    QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const arranque::OpcionDn& o : arranque::listaDn(m_calc))
        m_combo->addItem(qs(o.texto), qs(o.valor));
    select();
}

void ArrDnChoice::select()
{
    QSignalBlocker block(m_combo);
    const int i = m_combo->findData(qs(m_calc.fields().text("arr-dn")));
    m_combo->setCurrentIndex(i);
}

// ── pump list ──

BombaLista::BombaLista(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_lista = new QListWidget(this);
    m_lista->setObjectName("bom-lista");
    v->addWidget(m_lista);
    connect(m_lista, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        const QVariant idx = it->data(Qt::UserRole);
        if (!idx.isValid())
            return;
        const auto i = static_cast<std::size_t>(idx.toULongLong());
        QMetaObject::invokeMethod(
            this, [this, i] { m_calc.guard("bomba: selección", [&] { bomba::selectBomba(m_calc, i); }); },
            Qt::QueuedConnection);
    });
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == bomba::TOPIC_CURVAS)
            rebuild();
    });
    rebuild();
}

BombaLista::~BombaLista()
{
    m_calc.unsubscribe(m_token);
}

void BombaLista::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange && !m_enCambio) {
        // A new theme: redraw with its colours (setting the list's own sheet must not loop).
        m_enCambio = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuild();
                m_enCambio = false;
            },
            Qt::QueuedConnection);
    }
}

void BombaLista::rebuild()
{
    const Theme& t = themeOf(this);
    m_lista->setStyleSheet(QString("QListWidget { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                                   "padding: 4px; } QListWidget::item { padding: 4px 6px; } "
                                   "QListWidget::item:hover { background: %4; }")
                               .arg(t.surface.name(), t.text.name(), t.borderStrong.name(), t.muted.name()));
    m_lista->clear();
    auto aviso = [this, &t](const QString& texto, bool titulo) {
        auto* it = new QListWidgetItem(texto, m_lista);
        it->setFlags(Qt::NoItemFlags);
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        it->setForeground(titulo ? t.text : t.text2);
    };
    const auto& st = bomba::estado(m_calc);
    if (!st.ultimo) {
        aviso(QString::fromUtf8(bomba::listaVacia()), false);
    } else {
        const FieldStore& fs = m_calc.fields();
        const auto lista = bomba::poblarCatalogo(*st.ultimo, fs.text("bom-marca"), fs.text("bom-tipo"));
        if (lista.empty())
            aviso("Sin bombas con este filtro", false);
        bool enCompatibles = false, enFuera = false;
        for (const bomba::EntradaLista& e : lista) {
            if (e.compatible && !enCompatibles) {
                aviso("✓ Compatibles con el sistema", true);
                enCompatibles = true;
            } else if (!e.compatible && !enFuera) {
                aviso("— Fuera de rango", true);
                enFuera = true;
            }
            const bomba::BombaCurva& b = bomba::BOMBAS_CAT()[e.indice];
            auto* it = new QListWidgetItem(qs(bomba::textoEntrada(b)), m_lista);
            it->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(e.indice));
            if (!e.compatible)
                it->setForeground(t.text3);
            if (st.seleccionada && *st.seleccionada == e.indice) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
                it->setText("▶ " + it->text());
                it->setBackground(t.dark ? QColor(96, 165, 250, 60) : QColor(21, 101, 192, 30));
            }
        }
    }
    const int filas = std::min(m_lista->count(), 12);
    m_lista->setFixedHeight(std::max(1, filas) * 30 + 12);
}

// ── pressurisation ──

PresurPreguntas::PresurPreguntas(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const auto& preguntas = presurizacion::PREGUNTAS();
    for (int i = 0; i < static_cast<int>(preguntas.size()); ++i) {
        const presurizacion::Pregunta& p = preguntas[static_cast<std::size_t>(i)];
        const int fila = i / 2, col = (i % 2) * 3;
        auto* l = plainLabel(p.texto, "cxFieldLabel", this);
        l->setWordWrap(true);
        l->setStyleSheet("font-size: 13px;");
        grid->addWidget(l, fila, col);
        const std::string clave = p.clave;
        auto* si = button("Sí", this);
        auto* no = button("No", this);
        si->setObjectName(qs(presurizacion::campoRespuesta(clave) + "-si"));
        no->setObjectName(qs(presurizacion::campoRespuesta(clave) + "-no"));
        for (QPushButton* b : {si, no}) {
            b->setCheckable(true);
            b->setFixedWidth(52);
        }
        connect(si, &QPushButton::clicked, this, [this, clave] {
            m_calc.guard("presurización", [&] { presurizacion::responder(m_calc, clave, true); });
            refrescar();
        });
        connect(no, &QPushButton::clicked, this, [this, clave] {
            m_calc.guard("presurización", [&] { presurizacion::responder(m_calc, clave, false); });
            refrescar();
        });
        grid->addWidget(si, fila, col + 1);
        grid->addWidget(no, fila, col + 2);
        m_botones.push_back({si, no});
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    m_token = calc.fields().subscribe([this](const std::string& id) {
        if (id.rfind("presur-ans-", 0) == 0)
            refrescar();
    });
    refrescar();
}

PresurPreguntas::~PresurPreguntas()
{
    m_calc.fields().unsubscribe(m_token);
}

void PresurPreguntas::refrescar()
{
    const auto& preguntas = presurizacion::PREGUNTAS();
    for (std::size_t i = 0; i < preguntas.size(); ++i) {
        const bool si = m_calc.fields().text(presurizacion::campoRespuesta(preguntas[i].clave)) == "1";
        auto [bs, bn] = m_botones[i];
        bs->setChecked(si);
        bn->setChecked(!si);
        bs->setProperty("primary", si);
        bn->setProperty("primary", !si);
        repolish(bs);
        repolish(bn);
    }
}

PresurReco::PresurReco(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName("cxResult");
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(18);
    auto* izq = new QVBoxLayout();
    izq->setSpacing(6);
    izq->addWidget(plainLabel("Solución recomendada", "cxResultCaption", this));
    m_titulo = plainLabel("", "presur-reco-title", this);
    m_titulo->setWordWrap(true);
    m_titulo->setStyleSheet("font-family: 'Barlow Condensed'; font-size: 24px; font-weight: 700;");
    izq->addWidget(m_titulo);
    m_porque = plainLabel("", "presur-reco-why", this);
    m_porque->setWordWrap(true);
    izq->addWidget(m_porque);
    m_puntajes = plainLabel("", "presur-scores", this);
    m_puntajes->setStyleSheet("font-weight: 700;");
    izq->addWidget(m_puntajes);
    izq->addStretch();
    h->addLayout(izq, 1);
    const char* nombres[2] = {"Estanque hidroneumático", "Controlador electrónico"};
    for (int i = 0; i < 2; ++i) {
        auto* card = new QFrame(this);
        card->setObjectName(i == 0 ? "presur-esquema-estanque" : "presur-esquema-electronico");
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(10, 8, 10, 8);
        v->setSpacing(4);
        v->addWidget(new EsquemaDibujo(i == 1, card), 0, Qt::AlignHCenter);
        auto* n = plainLabel(nombres[i], "cxCardTitle", card);
        n->setAlignment(Qt::AlignCenter);
        n->setWordWrap(true);
        v->addWidget(n);
        m_badges[i] = plainLabel("", "cxHint", card);
        m_badges[i]->setAlignment(Qt::AlignCenter);
        v->addWidget(m_badges[i], 0, Qt::AlignHCenter);
        card->setFixedWidth(200);
        m_esquemas[i] = card;
        h->addWidget(card);
    }
    m_token = calc.fields().subscribe([this](const std::string& id) {
        if (id.rfind("presur-reco-", 0) == 0 || id.rfind("presur-score-", 0) == 0)
            refrescar();
    });
    refrescar();
}

PresurReco::~PresurReco()
{
    m_calc.fields().unsubscribe(m_token);
}

void PresurReco::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this, [this] { refrescar(); }, Qt::QueuedConnection);
}

void PresurReco::refrescar()
{
    const FieldStore& fs = m_calc.fields();
    const Theme& t = themeOf(this);
    m_titulo->setText(qs(fs.text("presur-reco-title")));
    m_porque->setText(qs(fs.text("presur-reco-why")));
    m_puntajes->setText(
        qs("Estanque: " + fs.text("presur-score-tank") + "   ·   Variador: " + fs.text("presur-score-vfd")));
    const bool electronico = fs.text("presur-reco-sol") == "electronico";
    for (int i = 0; i < 2; ++i) {
        const bool recomendado = (i == 1) == electronico;
        const QColor borde = recomendado ? t.successText : t.border;
        m_esquemas[i]->setStyleSheet(
            QString("QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 10px; }")
                .arg(m_esquemas[i]->objectName(), t.surface.name())
                .arg(recomendado ? 2 : 1)
                .arg(borde.name()));
        m_badges[i]->setText(recomendado ? "Recomendado" : "Alternativa");
        m_badges[i]->setStyleSheet(recomendado
                ? QString("background: %1; color: #ffffff; border-radius: 9px; padding: 2px 10px; font-weight: 700;")
                      .arg(t.success.name())
                : QString("color: %1; font-weight: 600;").arg(t.text2.name()));
    }
}

// ── factory ──

void registerEquiposWidgets()
{
    registerWidgetKind(medidor::CATALOGO, [](Calculadora& c, QWidget* p) { return catalogoMedidores(c, p); });
    registerWidgetKind(arranque::DN, [](Calculadora& c, QWidget* p) { return new ArrDnChoice(c, p); });
    registerWidgetKind(arranque::RECOMENDACION, [](Calculadora& c, QWidget* p) { return new ArrRecTable(c, p); });
    registerWidgetKind(estanque::CATALOGO, [](Calculadora& c, QWidget* p) { return catalogoEstanques(c, p); });
    registerWidgetKind(bomba::LISTA, [](Calculadora& c, QWidget* p) { return new BombaLista(c, p); });
    registerWidgetKind(bomba::CURVAS, [](Calculadora& c, QWidget* p) { return new BombaChart(c, p); });
    registerWidgetKind(bomba::TABLA_DUTY, [](Calculadora& c, QWidget* p) { return new DutyTable(c, p); });
    registerWidgetKind(
        presurizacion::CUESTIONARIO, [](Calculadora& c, QWidget* p) { return new PresurPreguntas(c, p); });
    registerWidgetKind(presurizacion::RECOMENDACION, [](Calculadora& c, QWidget* p) { return new PresurReco(c, p); });
    registerWidgetKind(presurizacion::CATALOGO, [](Calculadora& c, QWidget* p) { return catalogoBombas(c, p); });
}

}  // namespace cx::ui
