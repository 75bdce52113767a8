/*
 * Supplies four report widgets that the block system creates by kind through
 * registerReportWidgets. TarjetaEmisor edits the issuer identity: its form fills from the saved
 * issuer when it opens, a chosen logo is held as a data URL until saved, and each edit redraws a
 * header preview that falls back to the product's own data. VisorInforme builds a paged preview of
 * the module chosen in its combo box, regenerates when its subscription receives TOPIC_VISOR, and
 * hands printing to reporte::imprimirPrevia. ResumenPantalla renders the generated summary as rich
 * text in the theme's palette, redrawn on TOPIC_RESUMEN, and measures itself on a cached document;
 * IncluirEETT ties three tick boxes to fields.
 */
#include "report_widgets.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <cmath>
#include <map>
#include <memory>

#include "calculator/modules/tools/reporte.h"
#include "calculator/reports/emisor.h"
#include "calculator/reports/html.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "calculator/ui/report/documento_qt.h"
#include "calculator/ui/suscripcion.h"
#include "common/ui/flow_layout.h"
#include "common/ui/pagina_view.h"
#include "common/ui/symbols.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

// Pixels per millimetre at 96 dpi, for turning page margins into view pixels.
constexpr double PX_POR_MM = 96.0 / 25.4;

// One chooser shared by every issuer card, held in a function-local static that setElegirLogo can
// replace. The default file dialog returns an empty string on cancel, which empLogoSubir treats as
// no choice.
ElegirLogo& elegirLogo()
{
    static ElegirLogo elegir = [] {
        return QFileDialog::getOpenFileName(nullptr, "Logo de su empresa", QString(), "Imágenes (*.png *.jpg *.jpeg)");
    };
    return elegir;
}

// Decodes a logo address into an image scaled to alto px high, keeping its aspect; a null pixmap
// tells callers there is no usable logo.
QPixmap pixmapDeDireccion(const std::string& direccion, int alto)
{
    const QImage img = imagenDeDireccion(direccion);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img.scaledToHeight(alto, Qt::SmoothTransformation));
}

// The product icon in a square of alto px, shown where no logo of the user's own exists.
QPixmap pixmapProducto(int alto)
{
    return QIcon(":/icons/caudalix-logo.svg").pixmap(alto, alto);
}

// ── The issuer card ──

class TarjetaEmisor : public QFrame {
public:
    // The header is a flat button that opens and closes the body; the body starts hidden and its
    // fields are filled only when it opens. The form and the preview are parented to m_cuerpo, so
    // it must exist before construirFormulario and construirVistaPrevia run.
    TarjetaEmisor(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
    {
        setObjectName("cxCard");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 14, 18, 16);
        layout->setSpacing(10);

        auto* cabecera = new QPushButton(this);
        cabecera->setObjectName("emp-header");
        cabecera->setFlat(true);
        cabecera->setCursor(Qt::PointingHandCursor);
        cabecera->setStyleSheet("QPushButton#emp-header { border: none; background: transparent; text-align: left; }");
        auto* cl = new QHBoxLayout(cabecera);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(10);
        cl->addWidget(plainLabel("🏢", "cxCardTitle", cabecera));
        auto* titulos = new QVBoxLayout();
        titulos->setSpacing(2);
        titulos->addWidget(plainLabel("Identidad Corporativa", "cxCardTitle", cabecera));
        m_subtitulo = plainLabel("", "cxHint", cabecera);
        m_subtitulo->setObjectName("emp-subtitle");
        m_subtitulo->setWordWrap(true);
        titulos->addWidget(m_subtitulo);
        cl->addLayout(titulos, 1);
        m_estado = plainLabel("✅ Guardado", "cxAutoSaved", cabecera);
        m_estado->setObjectName("emp-status");
        m_estado->hide();
        cl->addWidget(m_estado);
        m_flecha = plainLabel("▾", "cxCardTitle", cabecera);
        cl->addWidget(m_flecha);
        cabecera->setMinimumHeight(46);
        connect(cabecera, &QPushButton::clicked, this, [this] { empToggle(); });
        layout->addWidget(cabecera);

        m_cuerpo = new QWidget(this);
        m_cuerpo->setObjectName("emp-body");
        m_cuerpo->hide();
        auto* cuerpo = new QHBoxLayout(m_cuerpo);
        cuerpo->setContentsMargins(0, 6, 0, 0);
        cuerpo->setSpacing(20);
        cuerpo->addLayout(construirFormulario(), 3);
        cuerpo->addLayout(construirVistaPrevia(), 2);
        layout->addWidget(m_cuerpo);

        actualizarTarjeta();
    }

    // Each opening reloads the saved issuer, so edits not saved before closing are replaced by the
    // stored values next time; closing saves nothing.
    void empToggle()
    {
        const bool abrir = m_cuerpo->isHidden();
        if (abrir)
            empCargarDatos();
        m_cuerpo->setVisible(abrir);
        m_flecha->setText(abrir ? "▴" : "▾");
    }

    void empCargarDatos()
    {
        // With no saved issuer an empty Emisor clears every field and the logo.
        const report::Emisor e = report::emisorGuardado(m_calc).value_or(report::Emisor{});
        m_campos["ef-nombre"]->setText(qs(e.nombre));
        m_campos["ef-prof"]->setText(qs(e.profesional));
        m_campos["ef-titulo"]->setText(qs(e.titulo));
        m_campos["ef-ciudad"]->setText(qs(e.ciudad));
        m_campos["ef-email"]->setText(qs(e.email));
        m_campos["ef-tel"]->setText(qs(e.telefono));
        m_campos["ef-web"]->setText(qs(e.web));
        // The logo stays pending until empGuardar; mostrarLogo and empPreview both read it.
        m_logoPendiente = e.logo;
        mostrarLogo();
        empPreview();
    }

    // A picture file chosen for the logo: refused beyond 2 MB (the pending logo stays).
    void empLogoSubir(const QString& ruta)
    {
        // An empty path means the chooser was cancelled; the pending logo stays.
        if (ruta.isEmpty())
            return;
        QFile f(ruta);
        // The size is checked on disk before anything is read.
        if (QFileInfo(ruta).size() > static_cast<qint64>(report::LOGO_MAX_BYTES)) {
            m_calc.showToast("⚠ Logo demasiado grande (máx 2 MB).");
            return;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            m_calc.showToast("⚠ No se pudo leer el archivo del logo.");
            return;
        }
        const QByteArray datos = f.readAll();
        QImage img;
        if (!img.loadFromData(datos)) {
            m_calc.showToast("⚠ El archivo elegido no es una imagen PNG o JPG.");
            return;
        }
        // The MIME type comes from the file's bytes, not its extension, so a PNG named .jpg still
        // becomes "data:image/png;base64,…".
        const QString tipo = QMimeDatabase().mimeTypeForData(datos).name();
        m_logoPendiente = "data:" + tipo.toStdString() + ";base64," + datos.toBase64().toStdString();
        mostrarLogo();
        empPreview();
    }

    // Clearing the pending logo makes the preview fall back to the product icon; nothing is stored
    // until saved.
    void empLogoQuitar()
    {
        m_logoPendiente.clear();
        mostrarLogo();
        empPreview();
    }

    // Builds the Emisor from the fields and the pending logo. guardarEmisor returns an error text
    // when it refuses, which is shown and leaves the card unchanged; on success the subtitle is
    // refreshed and "✅ Guardado" shows for 2.5 s, with the label as the timer's context so the
    // hide never runs after the label is gone.
    void empGuardar()
    {
        report::Emisor e;
        e.nombre = texto("ef-nombre");
        e.profesional = texto("ef-prof");
        e.titulo = texto("ef-titulo");
        e.ciudad = texto("ef-ciudad");
        e.email = texto("ef-email");
        e.telefono = texto("ef-tel");
        e.web = texto("ef-web");
        e.logo = m_logoPendiente;
        if (auto error = report::guardarEmisor(m_calc, e)) {
            m_calc.showToast("⚠ " + *error);
            return;
        }
        actualizarTarjeta();
        m_estado->show();
        QTimer::singleShot(2500, m_estado, [e = m_estado] { e->hide(); });
    }

    // Asks first when a prompt service exists and resets at once otherwise. The reset deletes the
    // stored issuer, clears each field (each clear redraws the preview through textChanged), drops
    // the logo and refreshes the subtitle.
    void empReset()
    {
        auto restaurar = [this] {
            report::borrarEmisor(m_calc);
            for (auto& [id, campo] : m_campos)
                campo->clear();
            empLogoQuitar();
            actualizarTarjeta();
        };
        if (m_calc.services().prompt)
            m_calc.services().prompt->confirm("¿Restaurar identidad Caudalix?", [restaurar](bool si) {
                if (si)
                    restaurar();
            });
        else
            restaurar();
    }

private:
    // at() throws for an id campo never registered; the ids read here are all created in
    // construirFormulario.
    std::string texto(const char* id) const { return m_campos.at(id)->text().toStdString(); }

    // Adds a labelled line edit at a grid cell, capped at 200 characters and registered under its
    // id in m_campos; each text change redraws the preview.
    QLineEdit* campo(const char* id, QGridLayout* grid, int fila, int col, const char* etiqueta)
    {
        auto* box = new QVBoxLayout();
        box->setSpacing(4);
        box->addWidget(plainLabel(etiqueta, "cxFieldLabel", m_cuerpo));
        auto* e = new QLineEdit(m_cuerpo);
        e->setObjectName(id);
        e->setMaxLength(200);
        connect(e, &QLineEdit::textChanged, this, [this] { empPreview(); });
        box->addWidget(e);
        grid->addLayout(box, fila, col);
        m_campos[id] = e;
        return e;
    }

    QVBoxLayout* construirFormulario()
    {
        auto* col = new QVBoxLayout();
        col->setSpacing(10);

        auto* logoFila = new QHBoxLayout();
        m_logoBoton = new QPushButton(m_cuerpo);
        m_logoBoton->setObjectName("emp-logo-drop");
        m_logoBoton->setMinimumSize(220, 72);
        m_logoBoton->setCursor(Qt::PointingHandCursor);
        m_logoBoton->setToolTip("Elegir una imagen PNG o JPG de hasta 2 MB");
        // elegirLogo()() calls whichever chooser is set at the moment of the click.
        connect(m_logoBoton, &QPushButton::clicked, this, [this] { empLogoSubir(elegirLogo()()); });
        logoFila->addWidget(m_logoBoton);
        m_logoImg = new QLabel(m_cuerpo);
        m_logoImg->setObjectName("emp-logo-img");
        m_logoImg->hide();
        logoFila->addWidget(m_logoImg);
        auto* quitar = button("✕ Quitar logo · usar Caudalix", m_cuerpo);
        quitar->setObjectName("emp-logo-quitar");
        connect(quitar, &QPushButton::clicked, this, [this] { empLogoQuitar(); });
        logoFila->addWidget(quitar);
        logoFila->addStretch(1);
        col->addLayout(logoFila);

        col->addWidget(plainLabel("🏢 Datos de la empresa", "cxFieldLabel", m_cuerpo));
        auto* datos = new QGridLayout();
        datos->setHorizontalSpacing(14);
        datos->setVerticalSpacing(8);
        campo("ef-nombre", datos, 0, 0, "Nombre empresa *");
        campo("ef-prof", datos, 0, 1, "Profesional *");
        campo("ef-titulo", datos, 1, 0, "Título / Cargo");
        campo("ef-ciudad", datos, 1, 1, "Ciudad / Región");
        col->addLayout(datos);

        col->addWidget(plainLabel("📞 Contacto", "cxFieldLabel", m_cuerpo));
        auto* contacto = new QGridLayout();
        contacto->setHorizontalSpacing(14);
        contacto->setVerticalSpacing(8);
        campo("ef-email", contacto, 0, 0, "Email");
        campo("ef-tel", contacto, 0, 1, "Teléfono");
        campo("ef-web", contacto, 1, 0, "Sitio web");
        col->addLayout(contacto);

        auto* botones = new QHBoxLayout();
        auto* guardar = button("💾 Guardar identidad", m_cuerpo, true);
        guardar->setObjectName("emp-guardar");
        connect(guardar, &QPushButton::clicked, this, [this] { empGuardar(); });
        auto* restaurar = button("↺ Restaurar Caudalix", m_cuerpo);
        restaurar->setObjectName("emp-reset");
        connect(restaurar, &QPushButton::clicked, this, [this] { empReset(); });
        botones->addWidget(guardar);
        botones->addWidget(restaurar);
        botones->addWidget(plainLabel("Datos guardados por usuario", "cxHint", m_cuerpo));
        botones->addStretch(1);
        col->addLayout(botones);
        return col;
    }

    // Builds a miniature page header: logo and names on top, a ruled line, the contact lines and a
    // footer.
    QVBoxLayout* construirVistaPrevia()
    {
        auto* col = new QVBoxLayout();
        col->setSpacing(8);
        col->addWidget(plainLabel("👁️ Vista previa encabezado", "cxFieldLabel", m_cuerpo));
        auto* hoja = new QFrame(m_cuerpo);
        hoja->setObjectName("emp-preview");
        // The preview is a piece of the printed page: white paper in both themes.
        hoja->setStyleSheet("QFrame#emp-preview { background: #ffffff; border: 1px solid #cbd5e1; border-radius: 8px; }"
                            "QFrame#emp-preview QLabel { color: #1f2937; background: transparent; }");
        auto* hl = new QVBoxLayout(hoja);
        hl->setContentsMargins(12, 10, 12, 10);
        hl->setSpacing(4);
        auto* arriba = new QHBoxLayout();
        m_prevLogo = new QLabel(hoja);
        arriba->addWidget(m_prevLogo);
        auto* nombres = new QVBoxLayout();
        m_prevNombre = new QLabel(hoja);
        m_prevNombre->setObjectName("emp-prev-nombre");
        m_prevNombre->setStyleSheet("font-size: 16px; font-weight: 800; color: #0f2744;");
        m_prevTitulo = new QLabel(hoja);
        m_prevTitulo->setStyleSheet("color: #6b7280;");
        nombres->addWidget(m_prevNombre);
        nombres->addWidget(m_prevTitulo);
        arriba->addLayout(nombres, 1);
        hl->addLayout(arriba);
        auto* regla = new QFrame(hoja);
        regla->setFixedHeight(3);
        regla->setStyleSheet("background: #1d4ed8; border: none;");
        hl->addWidget(regla);
        m_prevDatos = new QLabel(hoja);
        m_prevDatos->setObjectName("emp-prev-datos");
        m_prevDatos->setTextFormat(Qt::PlainText);
        m_prevDatos->setWordWrap(true);
        hl->addWidget(m_prevDatos);
        auto* pie = new QHBoxLayout();
        m_prevPie = new QLabel(hoja);
        m_prevPie->setObjectName("emp-prev-pie");
        m_prevPie->setStyleSheet("color: #6b7280; font-size: 11px;");
        m_prevWeb = new QLabel(hoja);
        m_prevWeb->setStyleSheet("color: #1d4ed8; font-size: 11px;");
        pie->addWidget(m_prevPie, 1);
        pie->addWidget(m_prevWeb);
        hl->addLayout(pie);
        // Plain text keeps typed input such as "<b>" from being read as markup in every preview
        // label.
        for (QLabel* l : {m_prevNombre, m_prevTitulo, m_prevPie, m_prevWeb})
            l->setTextFormat(Qt::PlainText);
        col->addWidget(hoja);

        auto* donde = new QFrame(m_cuerpo);
        donde->setObjectName("cxSubCard");
        auto* dl = new QVBoxLayout(donde);
        dl->setContentsMargins(12, 8, 12, 8);
        dl->addWidget(plainLabel("✅ Su marca aparecerá en:", "cxFieldLabel", donde));
        dl->addWidget(plainLabel("📄 Encabezado y pie de los PDF exportados", "cxHint", donde));
        col->addWidget(donde);
        col->addStretch(1);
        return col;
    }

    // 56 px high in the form; the button text tells whether a logo is present.
    void mostrarLogo()
    {
        const QPixmap p = pixmapDeDireccion(m_logoPendiente, 56);
        m_logoImg->setPixmap(p);
        m_logoImg->setVisible(!p.isNull());
        m_logoBoton->setText(p.isNull() ? "Haga clic para subir su logo\nPNG · JPG · máx 2 MB" : "Cambiar logo");
    }

    // Each empty field falls back to a default: the name to "Caudalix", the title to a fixed
    // tagline, contact data to the product's, and the phone to the product's and then "—". With
    // the name set to "ABC", the footer reads "ABC · Caudalix v" plus the product version.
    void empPreview()
    {
        const report::Producto producto = report::productoDe(m_calc);
        auto o = [](const std::string& v, const std::string& porDefecto) { return v.empty() ? porDefecto : v; };
        const std::string nombre = o(texto("ef-nombre"), "Caudalix");
        m_prevNombre->setText(qs(nombre));
        m_prevTitulo->setText(qs(o(texto("ef-titulo"), "Diseño · Ingeniería · Coordinación")));
        const std::string web = o(texto("ef-web"), producto.contactoWeb);
        m_prevDatos->setText(qs("Profesional: " + o(texto("ef-prof"), producto.profesional)
            + "\nEmail: " + o(texto("ef-email"), producto.contactoEmail)
            + "\nTeléfono: " + o(texto("ef-tel"), o(producto.contactoTelefono, "—")) + "\nWeb: " + web));
        m_prevPie->setText(qs(nombre + " · Caudalix v" + producto.version));
        m_prevWeb->setText(qs(web));
        const QPixmap logo = pixmapDeDireccion(m_logoPendiente, 40);
        // Without a logo of the user's own, the preview shows the product icon at the same 40 px.
        m_prevLogo->setPixmap(logo.isNull() ? pixmapProducto(40) : logo);
    }

    // getEmpresaEfectiva decides the subtitle: an issuer of the user's own shows its name in the
    // theme's success colour, otherwise an invitation in the default style.
    void actualizarTarjeta()
    {
        const report::Emisor e = report::getEmpresaEfectiva(m_calc);
        if (e.esPropia) {
            m_subtitulo->setText(qs("✅ " + e.nombre + " — datos configurados"));
            m_subtitulo->setProperty("cxOk", true);
            m_subtitulo->setStyleSheet("color: " + themeOf(this).success.name() + "; font-weight: 600;");
        } else {
            m_subtitulo->setText("Personalice el logo y los datos de su empresa en todos los documentos exportados");
            m_subtitulo->setStyleSheet(QString());
        }
    }

    Calculadora& m_calc;
    QLabel* m_subtitulo = nullptr;
    QLabel* m_estado = nullptr;
    QLabel* m_flecha = nullptr;
    QWidget* m_cuerpo = nullptr;
    QPushButton* m_logoBoton = nullptr;
    QLabel* m_logoImg = nullptr;
    std::map<std::string, QLineEdit*> m_campos;
    std::string m_logoPendiente;
    QLabel* m_prevLogo = nullptr;
    QLabel* m_prevNombre = nullptr;
    QLabel* m_prevTitulo = nullptr;
    QLabel* m_prevDatos = nullptr;
    QLabel* m_prevPie = nullptr;
    QLabel* m_prevWeb = nullptr;
};

// ── The report viewer ──

// The viewer's module choice: the complete report, then the modules whose documents exist.
const std::vector<std::pair<const char*, const char*>>& opcionesVisor()
{
    // This order is the combo box's order; the constructor below lists an entry only when its
    // module exists.
    static const std::vector<std::pair<const char*, const char*>> o = {{"all", "Informe completo"},
        {"resumen", "Resumen ejecutivo"}, {"peas", "⬆️ PEAS"}, {"alluvias", "🌧️ Aguas Lluvias"},
        {"acs", "🌡️ Calentador ACS"}, {"arranque", "🔗 Arranque AP"}, {"gastos", "Gastos artefactos"},
        {"medidor", "Medidor MAP"}, {"perdidas", "P.Carga L.Equiv."}, {"cinetico", "P.Carga M.Cinético"},
        {"ueh", "UEH / Colectores"}, {"fosa", "Fosa Séptica"}, {"estanque", "Estanque AP"}, {"bomba", "Bomba AP"},
        {"rci", "Red Contra Incendio"}, {"nch2485", "Verificación NCh 2485"}, {"cubicacion", "Cubicación"}};
    return o;
}

// The viewer shows the A4 landscape page at the size a 210 mm page would have at its zoom, so
// 90 % fits beside the sidebar.
constexpr double ESCALA_VISOR = 210.0 / 297.0;

// Regenerates its page whenever its subscription receives reporte::TOPIC_VISOR. The page area has
// no vertical scroll bar and a fixed height, so the page scrolls with whatever scroll area holds
// the viewer.
class VisorInforme : public QFrame {
public:
    VisorInforme(Calculadora& calc, QWidget* parent)
        : QFrame(parent), m_calc(calc), m_sub(calc, [this](const std::string& t) {
              if (t == reporte::TOPIC_VISOR)
                  generar();
          })
    {
        setObjectName("cxCard");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(8);
        layout->addWidget(
            plainLabel("👁 PREVISUALIZACIÓN — MEMORIA DE CÁLCULO HIDRÁULICO", "cxCardTitle", this));

        auto* barra = new QHBoxLayout();
        barra->setSpacing(8);
        barra->addWidget(plainLabel("Zoom:", "cxFieldLabel", this));
        m_zoom = new SymbolComboBox(this);
        m_zoom->setObjectName("pdf-zoom");
        // Each item keeps its factor as data, 90 → 0.9; index 2 makes 90 % the default.
        for (int z : {60, 75, 90, 100, 120, 150})
            m_zoom->addItem(QString::number(z) + " %", z / 100.0);
        m_zoom->setCurrentIndex(2);
        connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { aplicarZoom(); });
        barra->addWidget(m_zoom);
        barra->addWidget(plainLabel("Módulo:", "cxFieldLabel", this));
        m_modulo = new SymbolComboBox(this);
        m_modulo->setObjectName("pdf-modulo");
        // An option is listed when its key is report::CLAVE_TODO or the key of a module
        // modulosSeleccionables returns, in the order of opcionesVisor.
        std::set<std::string> existentes;
        for (const report::ModuloInforme& m : reporte::modulosSeleccionables(calc))
            existentes.insert(m.clave);
        for (const auto& [clave, texto] : opcionesVisor())
            if (std::string(clave) == report::CLAVE_TODO || existentes.contains(clave))
                m_modulo->addItem(QString::fromUtf8(texto), QString::fromLatin1(clave));
        // The chosen key is written to reporte::estado's claveVisor before the page is
        // regenerated.
        connect(m_modulo, &QComboBox::currentIndexChanged, this, [this] {
            reporte::estado(m_calc).claveVisor = clave();
            generar();
        });
        barra->addWidget(m_modulo);
        barra->addStretch(1);
        auto* imprimir = button("🖨️ Imprimir", this, true);
        imprimir->setObjectName("pdf-imprimir");
        connect(imprimir, &QPushButton::clicked, this, [this] { pdfImprimir(); });
        auto* descargar = button("⬇️ Descargar", this);
        descargar->setObjectName("pdf-descargar");
        // Exports the module chosen now, whether or not a preview was built.
        connect(descargar, &QPushButton::clicked, this, [this] { reporte::exportModulePDF(m_calc, clave()); });
        auto* cerrar = button("✕ Cerrar", this);
        cerrar->setObjectName("pdf-cerrar");
        connect(cerrar, &QPushButton::clicked, this, [this] { cerrarVisor(); });
        for (QWidget* w : std::initializer_list<QWidget*>{imprimir, descargar, cerrar})
            barra->addWidget(w);
        layout->addLayout(barra);

        m_cargando = plainLabel("Generando previsualización…\nEsto puede tomar unos segundos", "cxHint", this);
        m_cargando->setObjectName("pdf-cargando");
        m_cargando->setAlignment(Qt::AlignCenter);
        m_cargando->setMinimumHeight(120);
        m_cargando->hide();
        layout->addWidget(m_cargando);

        m_error = plainLabel("", "cxError", this);
        m_error->setObjectName("pdf-error");
        m_error->setWordWrap(true);
        m_error->hide();
        layout->addWidget(m_error);

        m_area = new QScrollArea(this);
        m_area->setObjectName("pdf-page-area");
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setWidgetResizable(false);
        m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->setStyleSheet("QScrollArea#pdf-page-area { background: #525659; }");
        m_pagina = new PaginaView();
        m_area->setWidget(m_pagina);
        m_area->hide();
        layout->addWidget(m_area);

        auto* pie = new QHBoxLayout();
        auto* nota = plainLabel("La previsualización refleja el contenido calculado al momento de hacer click en "
                                "\"Previsualizar PDF\" — presione 🔄 Actualizar para ver cambios recientes.",
            "cxHint", this);
        nota->setWordWrap(true);
        pie->addWidget(nota, 1);
        m_tituloPie = plainLabel("", "cxFieldLabel", this);
        m_tituloPie->setObjectName("pdf-footer-title");
        pie->addWidget(m_tituloPie);
        layout->addLayout(pie);
        // A viewer opened before its panel was first built shows its page at once.
        if (calc.fields().visible(reporte::BLOQUE_VISOR))
            generar();
    }

    // The key is the item's data, such as "peas", not the text shown.
    std::string clave() const { return m_modulo->currentData().toString().toStdString(); }

    // Runs in three steps: a zero-delay timer scrolls the nearest enclosing scroll area so the
    // viewer's top sits 12 px below its top edge, the footer title and loading card update at
    // once, and construir runs 60 ms later. Each call schedules its own build.
    void generar()
    {
        // "👁 Previsualizar PDF" brings the viewer into sight, below the cards above it.
        QTimer::singleShot(0, this, [this] {
            for (QWidget* p = parentWidget(); p; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p)) {
                    area->verticalScrollBar()->setValue(mapTo(area->widget(), QPoint(0, 0)).y() - 12);
                    break;
                }
        });
        m_tituloPie->setText(qs(report::tituloDocumento(report::Target::Preview, clave())));
        m_cargando->show();
        m_area->hide();
        m_error->hide();
        // The loading card paints before the document is built.
        QTimer::singleShot(60, this, [this] { construir(); });
    }

    // Prints m_claveDoc, the key of the last document built, through reporte::imprimirPrevia;
    // without a built document it only asks for one.
    void pdfImprimir()
    {
        if (!m_doc) {
            m_calc.showToast("⚠ Genere la previsualización primero.");
            return;
        }
        reporte::imprimirPrevia(m_calc, m_claveDoc);
    }

    // The view lets go of the document before m_doc destroys it.
    void cerrarVisor()
    {
        reporte::cerrarVisualizadorPDF(m_calc);
        m_pagina->setDocumento(nullptr, {});
        m_doc.reset();
        m_area->hide();
    }

private:
    // Builds the Preview document for the current key and, on success, swaps it into the view and
    // records its key. On a std::exception it logs, drops the document and shows the message,
    // leaving the page area hidden as generar left it and m_claveDoc at its earlier value.
    void construir()
    {
        try {
            const std::string k = clave();
            const report::Documento d = report::armarDocumento(m_calc, report::Target::Preview, k);
            auto doc = documentoQt(report::htmlDocumento(d), report::Target::Preview, d.emisor);
            const QMarginsF mm = disenoPagina(report::Target::Preview).margins(QPageLayout::Millimeter);
            m_pagina->setDocumento(doc.get(),
                QMarginsF(
                    mm.left() * PX_POR_MM, mm.top() * PX_POR_MM, mm.right() * PX_POR_MM, mm.bottom() * PX_POR_MM));
            m_doc = std::move(doc);
            m_claveDoc = k;
            m_cargando->hide();
            m_area->show();
            // Zoom is applied on the next turn of the event loop, after the area has been shown.
            QTimer::singleShot(0, this, [this] { aplicarZoom(); });
        } catch (const std::exception& ex) {
            m_calc.log(std::string("Error en pdfGenerar: ") + ex.what());
            m_doc.reset();
            m_cargando->hide();
            m_error->setText(qs(std::string("⚠️ Error al generar la previsualización\n") + ex.what()
                + "\nUse Exportar PDF para generar el documento completo."));
            m_error->show();
        }
    }

    void aplicarZoom()
    {
        // The combo factor multiplies the page scale: 90 % gives 0.9 × 210/297 ≈ 0.64.
        m_pagina->setZoom(m_zoom->currentData().toDouble() * ESCALA_VISOR);
        const int barra = m_area->horizontalScrollBar()->sizeHint().height();
        // Height is the page's height plus 60 px and room for the horizontal scroll bar, so the
        // whole page shows without inner vertical scrolling.
        m_area->setFixedHeight(m_pagina->sizeHint().height() + 60 + barra);
    }

    Calculadora& m_calc;
    Suscripcion m_sub;
    QComboBox* m_zoom = nullptr;
    QComboBox* m_modulo = nullptr;
    QLabel* m_cargando = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_tituloPie = nullptr;
    QScrollArea* m_area = nullptr;
    PaginaView* m_pagina = nullptr;
    std::unique_ptr<QTextDocument> m_doc;
    std::string m_claveDoc;
};

// ── The on-screen summary ──

constexpr report::Paleta PALETA_OSCURA{"#1b2431", "#e5e7eb", "#e2e8f0", "#60a5fa", "#93c5fd", "#9ca3af", "#6b7280",
    "#cbd5e1", "#334155", "#222d3c", "#1e2937", "#1e3a5f", "#0b1220", "#4ade80", "#163322", "#fbbf24", "#3a2c0c",
    "#f87171", "#3b1616"};

// A SymbolLabel for the heights it keeps: a layout asks the whole memoria's height many times.
class ResumenPantalla : public SymbolLabel {
public:
    // Redraws on reporte::TOPIC_RESUMEN and, through changeEvent, on style changes.
    ResumenPantalla(Calculadora& calc, QWidget* parent)
        : SymbolLabel(parent), m_calc(calc), m_sub(calc, [this](const std::string& t) {
              if (t == reporte::TOPIC_RESUMEN)
                  redibujar();
          })
    {
        setObjectName("report-content");
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setAlignment(Qt::AlignTop | Qt::AlignLeft);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        redibujar();
    }

    // The memoria is measured on a document of its own, as QLabel measures a rich text it wraps:
    // QLabel lays its own document out at the width asked and again at the width shown, a whole
    // layout of the memoria each (75 of them in one opening of the panel, three quarters of it),
    // and tries several widths for its preferred shape.
    QSize minimumSizeHint() const override
    {
        prepararMedida();
        // Kept until prepararMedida sees a new text or font and clears it.
        if (!m_minimo.isValid()) {
            // As QLabel: the widest word or table at no width, one line's height at any width.
            const QSize angosto = medidaAncho(0), ancho = medidaAncho(QWIDGETSIZE_MAX);
            // Width is the widest unbreakable content; height is the lesser of the one-line layout
            // and the preferred height.
            m_minimo = QSize(angosto.width(), std::min(ancho.height(), sizeHint().height()));
        }
        return m_minimo;
    }

    // The shape QLabel settles on for a document this long: a line of 80 "x", with the height the
    // memoria takes at that width.
    QSize sizeHint() const override
    {
        prepararMedida();
        if (!m_preferido.isValid()) {
            const QMargins m = contentsMargins();
            // Width is at least the widest unbreakable content and otherwise 80 "x" plus twice
            // margin() and the contents margins; height is heightForWidth at that width, itself
            // cached.
            const int w = std::max(medidaAncho(0).width(),
                fontMetrics().horizontalAdvance(u'x') * 80 + 2 * margin() + m.left() + m.right());
            m_preferido = QSize(w, heightForWidth(w));
        }
        return m_preferido;
    }

    int heightForWidth(int width) const override { return medidaAncho(width).height(); }

protected:
    void changeEvent(QEvent* e) override
    {
        SymbolLabel::changeEvent(e);
        // setStyleSheet inside redibujar raises StyleChange itself; m_redibujando keeps that from
        // redrawing again, while a theme change from outside redraws with the matching palette.
        if (e->type() == QEvent::StyleChange && !m_redibujando)
            redibujar();
    }

private:
    void redibujar()
    {
        m_redibujando = true;
        const Theme& t = themeOf(this);
        // A dark theme uses PALETA_OSCURA, any other the paper palette.
        const report::Paleta& paleta = t.dark ? PALETA_OSCURA : report::PALETA_PAPEL;
        setStyleSheet(QString("QLabel#report-content { background: %1; border: 1px solid %2; border-radius: 12px; "
                              "padding: 10px 16px; }")
                          .arg(QString::fromLatin1(paleta.fondo), t.border.name()));
        const reporte::Estado& e = reporte::estado(m_calc);
        // Before the summary is generated, a centred hint in the palette's grey stands in its
        // place.
        if (!e.resumenGenerado) {
            setText(QString("<p align=\"center\" style=\"color:%1; font-size:15px\"><b>Complete los cálculos en las "
                            "pestañas anteriores</b></p><p align=\"center\" style=\"color:%1\">Luego presione "
                            "\"Generar informe\" para ver la memoria de cálculo completa</p>")
                        .arg(QString::fromLatin1(paleta.gris)));
        } else {
            std::string html = "<div style=\"color:" + std::string(paleta.texto) + "\">";
            // Each section's blocks go through the same HTML builder as the preview document, in
            // the screen's palette, inside one div in the palette's text colour.
            for (const report::Section& s : e.resumen)
                html += report::htmlBloques(s.blocks, report::Target::Preview, paleta);
            setText(qs(html + "</div>"));
        }
        m_redibujando = false;
    }

    // The measuring document follows the label's text and font; its measures are kept per width.
    void prepararMedida() const
    {
        // The measuring document is rebuilt only when the label's text or font changed; a rebuild
        // empties the width cache and the kept minimum and preferred sizes.
        if (m_medida && m_medidaTexto == text() && m_medidaFuente == font())
            return;
        m_medidaTexto = text();
        m_medidaFuente = font();
        m_medida = std::make_unique<QTextDocument>();
        m_medida->setUndoRedoEnabled(false);
        m_medida->setDefaultFont(font());
        m_medida->setHtml(m_medidaTexto);
        QTextOption opcion = m_medida->defaultTextOption();
        // Same alignment and word wrap as the label and a root frame with no margin, so
        // labelTextRoom alone supplies the room around the text.
        opcion.setAlignment(alignment());
        opcion.setWrapMode(QTextOption::WordWrap);
        m_medida->setDefaultTextOption(opcion);
        QTextFrameFormat marco = m_medida->rootFrame()->frameFormat();
        marco.setMargin(0);
        m_medida->rootFrame()->setFrameFormat(marco);
        m_medidas.clear();
        m_minimo = m_preferido = QSize();
    }

    // QLabel's measure of its rich text at a width: the document laid out in the room the margins,
    // frame and indent leave.
    QSize medidaAncho(int w) const
    {
        prepararMedida();
        if (const auto it = m_medidas.find(w); it != m_medidas.end())
            return it->second;
        // A width below the label's minimum width is measured at that minimum.
        if (minimumWidth() > 0)
            w = std::max(w, minimumWidth());
        const QSize margen = labelTextRoom(*this);
        // Room below zero is clamped to 0, so a width narrower than the margins lays the text out
        // at no width.
        m_medida->setTextWidth(std::max(w - margen.width(), 0));
        const QSizeF doc = m_medida->size();
        const QSize medida = (QSize(qCeil(doc.width()), qCeil(doc.height())) + margen).expandedTo(minimumSize());
        // When the cache holds more than 16 widths it is emptied before the new one goes in, so it
        // never exceeds 17.
        if (m_medidas.size() > 16)
            m_medidas.clear();
        m_medidas.emplace(w, medida);
        return medida;
    }

    Calculadora& m_calc;
    Suscripcion m_sub;
    bool m_redibujando = false;
    mutable std::unique_ptr<QTextDocument> m_medida;
    mutable QString m_medidaTexto;
    mutable QFont m_medidaFuente;
    mutable std::map<int, QSize> m_medidas;
    mutable QSize m_minimo, m_preferido;
};

// "Incluir en EETT": the optional sections of the technical specifications, one tick box each,
// bound to its field ("1" ticked). The field changes only here or by a script, so a script's value
// shows when the card is drawn.
class IncluirEETT : public QWidget {
public:
    // Each box starts from its field's value and, through calc.typed, writes "1" when ticked and
    // "" when cleared; the field name is copied into the slot, and the connection lives as long as
    // the box.
    IncluirEETT(Calculadora& calc, QWidget* parent) : QWidget(parent)
    {
        setObjectName("rep-inc");
        auto* fila = new FlowLayout(this, 0, 16, 6);
        fila->addWidget(plainLabel("Incluir en EETT:", "cxFieldLabel", this));
        const std::pair<const char*, const char*> casillas[] = {
            {reporte::INC_AALLUVIAS, "Aguas Lluvias"},
            {reporte::INC_RCI, "RCI"},
            {reporte::INC_APU, "Presupuesto APU"},
        };
        for (const auto& [id, texto] : casillas) {
            auto* c = new QCheckBox(QString::fromUtf8(texto), this);
            c->setObjectName(QString::fromLatin1(id));
            c->setChecked(calc.fields().text(id) == "1");
            const std::string campo = id;
            connect(c, &QCheckBox::toggled, c, [&calc, campo](bool on) { calc.typed(campo, on ? "1" : ""); });
            fila->addWidget(c);
        }
    }
};

}  // namespace

// Replaces the logo chooser for every issuer card, present and later.
void setElegirLogo(ElegirLogo elegir)
{
    elegirLogo() = std::move(elegir);
}

// Maps each reporte widget kind to a factory that creates its widget with the calculator and
// parent.
void registerReportWidgets()
{
    registerWidgetKind(reporte::EMISOR, [](Calculadora& c, QWidget* p) { return new TarjetaEmisor(c, p); });
    registerWidgetKind(reporte::VISOR, [](Calculadora& c, QWidget* p) { return new VisorInforme(c, p); });
    registerWidgetKind(reporte::RESUMEN, [](Calculadora& c, QWidget* p) { return new ResumenPantalla(c, p); });
    registerWidgetKind(reporte::INCLUIR_EETT, [](Calculadora& c, QWidget* p) { return new IncluirEETT(c, p); });
}

}  // namespace cx::ui
