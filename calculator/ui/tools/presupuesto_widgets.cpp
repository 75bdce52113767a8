/*
 * Builds the five widget kinds of the quotation panel and registers them by name so the block
 * layer can create them. Each widget reads the presupuesto module's state or the calculator's
 * field store, and sends user edits back through the module's pres:: functions or calc.typed. Each
 * widget redraws when the module announces a topic through a Suscripcion; the notes widget instead
 * listens to the field store directly. The item table rebuilds its rows on TOPIC_ITEMS but only
 * rewrites subtotals on TOPIC_TOTALES, so a field being typed in keeps its focus. Every widget
 * keeps a reference to the Calculadora, which must outlive it.
 */
#include "presupuesto_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "calculator/modules/tools/presupuesto.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "calculator/ui/report/documento_qt.h"
#include "calculator/ui/suscripcion.h"
#include "common/format.h"
#include "common/typed_input.h"
#include "common/ui/flow_layout.h"
#include "common/ui/symbols.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

namespace pres = presupuesto;

// The chooser is a function-local static, built on the first call with the system open-file
// dialog; setElegirFirma assigns to this same object, so a replacement takes effect for every
// later click.
ElegirFirma& elegirFirma()
{
    static ElegirFirma elegir = [] {
        return QFileDialog::getOpenFileName(
            nullptr, "Imagen de firma", QString(), "Imágenes (*.png *.jpg *.jpeg *.gif)");
    };
    return elegir;
}

// ── the typical-items strip ──

class PresPresets : public QFrame {
public:
    // One button per preset, laid out in a flow that wraps. A click sends the action
    // "preset-<index>" to the "presupuesto" module. The close button calls
    // pres::presAddItemPreset. The lambdas capture calc by reference.
    PresPresets(Calculadora& calc, QWidget* parent) : QFrame(parent)
    {
        setObjectName("cxSubCard");
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(12, 10, 12, 12);
        v->setSpacing(8);
        auto* head = new QHBoxLayout();
        auto* titulo = plainLabel("Partidas típicas — seleccione para agregar:", "cxFieldLabel", this);
        titulo->setWordWrap(true);
        head->addWidget(titulo, 1);
        auto* cerrar = button("✕ Cerrar", this);
        cerrar->setObjectName("pres-presets-cerrar");
        connect(cerrar, &QPushButton::clicked, this, [&calc] { pres::presAddItemPreset(calc); });
        head->addWidget(cerrar);
        v->addLayout(head);
        auto* flow = new FlowLayout(nullptr, 0, 6, 6);
        const auto& presets = pres::PRES_PRESETS();
        for (std::size_t i = 0; i < presets.size(); ++i) {
            const std::string desc = presets[i].desc;
            // Long descriptions are cut by UTF-8 character count, not bytes. A 60-character
            // description shows its first 55 characters followed by "…", while one of 55
            // characters or fewer is shown whole. The full text always goes in the tooltip.
            const std::string corto = utf8Length(desc) > 55 ? utf8Prefix(desc, 55) + "…" : desc;
            auto* b = button(corto, this);
            b->setObjectName(QStringLiteral("pres-preset-%1").arg(i));
            b->setToolTip(qs(desc));
            // The action is keyed by position in PRES_PRESETS, so the third preset sends
            // "preset-2"; the list's order must match what the module expects.
            const std::string accion = "preset-" + std::to_string(i);
            connect(b, &QPushButton::clicked, this, [&calc, accion] { calc.run("presupuesto", accion); });
            flow->addWidget(b);
        }
        v->addLayout(flow);
    }
};

// ── the item table ──

constexpr int ANCHO_N = 26;
// Fixed column widths shared by the header and every row, so the columns line up. The description
// column has no width and takes the remaining space.
constexpr int ANCHO_UNIDAD = 80;
constexpr int ANCHO_CANT = 72;
constexpr int ANCHO_PU = 96;
constexpr int ANCHO_SUB = 100;
constexpr int ANCHO_ACCION = 26;
constexpr int ESPACIO = 6;

class PresItems : public QWidget {
public:
    // Items changed means the whole list is rebuilt. Totals changed means only the subtotal labels
    // are rewritten, leaving the existing line edits and their focus alone.
    PresItems(Calculadora& calc, QWidget* parent)
        : QWidget(parent), m_calc(calc), m_sub(calc, [this](const std::string& t) {
              if (t == pres::TOPIC_ITEMS)
                  reconstruir();
              else if (t == pres::TOPIC_TOTALES)
                  montos();
          })
    {
        setObjectName("pres-items");
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        m_layout->addWidget(cabecera());
        reconstruir();
    }

protected:
    // Fills the geometry of the second, fourth and later rows with the theme's muted colour. The
    // rows are child widgets, so they draw over this background.
    void paintEvent(QPaintEvent*) override
    {
        // Rows alternate plain and lightly shaded, in the window's theme.
        QPainter p(this);
        const Theme& t = themeOf(this);
        for (std::size_t i = 0; i < m_filas.size(); ++i)
            if (i % 2 == 1)
                p.fillRect(m_filas[i]->geometry(), t.muted);
    }

private:
    // A width of 0 gives a stretch factor of 1, which is the description column. The actions
    // header is 4 × 26 + 3 × 2 = 110 pixels, matching four 26-pixel buttons with 2 pixels between
    // them.
    QWidget* cabecera()
    {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(4, 0, 4, 6);
        h->setSpacing(ESPACIO);
        auto col = [&](const char* texto, int ancho, Qt::Alignment a = Qt::AlignLeft) {
            auto* l = new QLabel(QString::fromUtf8(texto), w);
            l->setObjectName("cxFieldLabel");
            l->setWordWrap(true);
            l->setAlignment(a | Qt::AlignBottom);
            if (ancho > 0)
                l->setFixedWidth(ancho);
            h->addWidget(l, ancho > 0 ? 0 : 1);
        };
        col("N°", ANCHO_N, Qt::AlignCenter);
        col("Partida / Descripción del servicio", 0);
        col("Unidad", ANCHO_UNIDAD);
        col("Cantidad", ANCHO_CANT, Qt::AlignRight);
        col("Precio Unit. (CLP neto)", ANCHO_PU, Qt::AlignRight);
        col("Subtotal (CLP neto)", ANCHO_SUB, Qt::AlignRight);
        col("Acciones", 4 * ANCHO_ACCION + 3 * 2, Qt::AlignCenter);
        return w;
    }

    // The rows are built again after a change of the list (a few dozen at most); an edit in a
    // cell only updates the amounts, so the field being typed keeps its focus.
    void reconstruir()
    {
        // Old rows are deleted only later by deleteLater, so their children's object names are
        // cleared and the rows hidden first. A lookup by name in the same turn then finds only the
        // new rows, and the old ones take no space.
        for (QWidget* f : m_filas) {
            for (QWidget* c : f->findChildren<QWidget*>())
                c->setObjectName(QString());
            f->hide();
            f->deleteLater();
        }
        m_filas.clear();
        m_subtotales.clear();
        // The empty-list hint gets the same treatment and is recreated only when the list is
        // empty.
        if (m_vacio) {
            m_vacio->setObjectName(QString());
            m_vacio->hide();
            m_vacio->deleteLater();
            m_vacio = nullptr;
        }
        const auto& items = pres::estado(m_calc).items;
        if (items.empty()) {
            m_vacio = plainLabel("Sin ítems. Agregue partidas con los botones de arriba.", "cxHint", this);
            m_vacio->setObjectName("pres-items-vacio");
            m_vacio->setAlignment(Qt::AlignCenter);
            m_vacio->setMinimumHeight(48);
            m_layout->addWidget(m_vacio);
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            m_layout->addWidget(fila(i, items[i]));
        // New rows start with empty subtotal labels; montos fills them, and update repaints the
        // shading for the new row geometry.
        montos();
        update();
    }

    // Row n tags its widgets with the suffix "-n", so the third item gets "pres-desc-2" and shows
    // the number 3. Handlers target the item by its id, captured by value, not by its position.
    QWidget* fila(std::size_t n, const pres::Item& item)
    {
        auto* w = new QWidget(this);
        m_filas.push_back(w);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(4, 4, 4, 4);
        h->setSpacing(ESPACIO);
        const QString sufijo = QStringLiteral("-%1").arg(n);
        const double id = item.id;
        Calculadora& calc = m_calc;

        auto* num = plainLabel(std::to_string(n + 1), "cxHint", w);
        num->setFixedWidth(ANCHO_N);
        num->setAlignment(Qt::AlignCenter);
        h->addWidget(num);

        auto* desc = new QLineEdit(qs(item.desc), w);
        desc->setObjectName("pres-desc" + sufijo);
        desc->setPlaceholderText("Descripción del servicio...");
        desc->setMinimumWidth(100);
        desc->setCursorPosition(0);  // a long description shows its beginning
        desc->setToolTip(qs(item.desc));
        // textEdited fires only for user edits, not for setText, so each keystroke is written to
        // the module and the tooltip follows it.
        connect(desc, &QLineEdit::textEdited, w, [&calc, id, desc](const QString& t) {
            pres::presEditarItem(calc, id, "desc", t.toStdString());
            desc->setToolTip(t);
        });
        h->addWidget(desc, 1);

        auto* unidad = new SymbolComboBox(w);
        unidad->setObjectName("pres-unidad" + sufijo);
        for (const std::string& u : pres::UNIDADES())
            unidad->addItem(qs(u), qs(u));
        // findData gives -1 for a unit that is not in UNIDADES; std::max falls back to the first
        // entry instead.
        unidad->setCurrentIndex(std::max(0, unidad->findData(qs(item.unidad))));
        unidad->setFixedWidth(ANCHO_UNIDAD);
        // activated fires only when the user picks an entry, so filling the combo box above sends
        // no edit.
        connect(unidad, &QComboBox::activated, w, [&calc, id, unidad](int) {
            pres::presEditarItem(calc, id, "unidad", unidad->currentData().toString().toStdString());
        });
        h->addWidget(unidad);

        h->addWidget(monto(w, "pres-cant" + sufijo, id, "cant", item.cant, ANCHO_CANT));
        h->addWidget(monto(w, "pres-pu" + sufijo, id, "pu", item.pu, ANCHO_PU));

        auto* sub = plainLabel("", "cxResultValue", w);
        sub->setObjectName("pres-sub" + sufijo);
        sub->setFixedWidth(ANCHO_SUB);
        sub->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrita = sub->font();
        negrita.setBold(true);
        sub->setFont(negrita);
        m_subtotales.push_back(sub);
        h->addWidget(sub);

        auto* acciones = new QHBoxLayout();
        acciones->setSpacing(2);
        struct Accion {
            const char* texto;
            const char* tip;
            const char* nombre;
            std::function<void()> hacer;
        };
        // Up and down move the item by -1 and +1. Every action is run through calc.guard labelled
        // "presupuesto: fila".
        const Accion lista[] = {
            {"▲", "Subir", "pres-subir", [&calc, id] { pres::presMoveItem(calc, id, -1); }},
            {"⧉", "Duplicar", "pres-duplicar", [&calc, id] { pres::presDupItem(calc, id); }},
            {"▼", "Bajar", "pres-bajar", [&calc, id] { pres::presMoveItem(calc, id, +1); }},
            {"✕", "Eliminar", "pres-eliminar", [&calc, id] { pres::presDeleteItem(calc, id); }},
        };
        for (const Accion& a : lista) {
            auto* b = new QPushButton(QString::fromUtf8(a.texto), w);
            b->setObjectName(QString::fromUtf8(a.nombre) + sufijo);
            b->setToolTip(QString::fromUtf8(a.tip));
            b->setCursor(Qt::PointingHandCursor);
            b->setFixedSize(ANCHO_ACCION, 28);
            b->setStyleSheet("padding: 0px;");
            // The std::function is copied out because lista is a local array that ends with this
            // call; the connected lambda must own its own copy.
            auto hacer = a.hacer;
            connect(b, &QPushButton::clicked, w, [&calc, hacer] { calc.guard("presupuesto: fila", hacer); });
            acciones->addWidget(b);
        }
        h->addLayout(acciones);
        return w;
    }

    // A quantity or unit price typed in place: a number the rules accept is written at once (the
    // amounts follow); a refused one is put back when the field is left.
    QLineEdit* monto(QWidget* w, const QString& nombre, double id, const char* campo, double valor, int ancho)
    {
        // Starts from the stored number printed by plainNumber. The tooltip is chosen by the field
        // name, either "cant" or the unit price.
        auto* e = new QLineEdit(qs(plainNumber(valor)), w);
        e->setObjectName(nombre);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(ancho);
        e->setToolTip(std::string(campo) == "cant" ? "Mínimo 0, paso 0.01" : "Pesos netos; mínimo 0, paso 1000");
        Calculadora& calc = m_calc;
        const std::string c = campo;
        connect(e, &QLineEdit::textEdited, w, [&calc, id, c](const QString& t) {
            // A text still being typed ("-", "12,") waits for the field to be left; a negative
            // number is refused at once.
            if (t.trimmed().isEmpty() || parseTypedInput(t.toStdString()))
                pres::presEditarItem(calc, id, c, t.toStdString());
        });
        // On leaving the field the stored value is looked up again by id; if the item is gone,
        // nothing happens. A text that reads as the stored number is left alone. Otherwise the
        // edit is tried, and a refusal puts the stored number back. For example, with 2 stored,
        // typing "abc" and leaving shows "2" again.
        connect(e, &QLineEdit::editingFinished, w, [&calc, id, c, e] {
            const auto& items = pres::estado(calc).items;
            auto it = std::find_if(items.begin(), items.end(), [id](const pres::Item& i) { return i.id == id; });
            if (it == items.end())
                return;
            const double guardado = c == "cant" ? it->cant : it->pu;
            const pres::Lectura l = pres::leerMonto(e->text().toStdString(), "");
            // Reading "2.00" against a stored 2 returns here, so the field keeps the user's text
            // and no extra edit is sent.
            if (l.valor && *l.valor == guardado)
                return;
            if (!pres::presEditarItem(calc, id, c, e->text().toStdString()))
                e->setText(qs(plainNumber(guardado)));
        });
        return e;
    }

    // The VAT tick is on only when its field holds exactly "1". The loop stops at the shorter of
    // the label list and the computed lines, so a mismatch leaves extra labels unchanged.
    void montos()
    {
        const auto& items = pres::estado(m_calc).items;
        const bool iva = m_calc.fields().text(pres::CAMPO_IVA) == "1";
        const pres::Totales t = pres::presTotales(items, iva);
        for (std::size_t i = 0; i < m_subtotales.size() && i < t.lineas.size(); ++i)
            m_subtotales[i]->setText(qs(pres::fmtCLP(t.lineas[i])));
    }

    Calculadora& m_calc;
    Suscripcion m_sub;
    QVBoxLayout* m_layout = nullptr;
    std::vector<QWidget*> m_filas;
    std::vector<QLabel*> m_subtotales;
    QLabel* m_vacio = nullptr;
};

// ── totals ──

class PresTotales : public QWidget {
public:
    // Shows the subtotal, VAT and total as the field store already holds them; this widget
    // computes nothing itself.
    PresTotales(Calculadora& calc, QWidget* parent)
        : QWidget(parent), m_calc(calc), m_sub(calc, [this](const std::string& t) {
              if (t == pres::TOPIC_TOTALES)
                  refrescar();
          })
    {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        m_iva = new QCheckBox("Aplicar IVA 19% al total", this);
        m_iva->setObjectName(pres::CAMPO_IVA);
        // Writes "1" when ticked and an empty string when not, which is the form montos and
        // refrescar test for.
        connect(m_iva, &QCheckBox::toggled, this, [&calc](bool on) { calc.typed(pres::CAMPO_IVA, on ? "1" : ""); });
        v->addWidget(m_iva);
        v->addWidget(plainLabel("Si el prestador emite boleta/factura afecta", "cxHint", this));

        auto* caja = new QFrame(this);
        caja->setObjectName("cxResult");
        caja->setMaximumWidth(460);
        auto* g = new QVBoxLayout(caja);
        g->setContentsMargins(14, 10, 14, 10);
        g->setSpacing(4);
        // Builds one label-and-amount row and returns both the row and its amount label. Only the
        // VAT row is kept, so it can be hidden.
        auto fila = [&](const char* etiqueta, const char* id, bool grande) {
            auto* w = new QWidget(caja);
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(plainLabel(etiqueta, grande ? "cxCardTitle" : "cxFieldLabel", w), 1);
            // The amount carries its field id; the total is drawn as a result's value.
            auto* valor = plainLabel("", id, w);
            if (grande)
                valor->setProperty("role", "value");
            else
                valor->setStyleSheet("font-weight: 600;");
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->addWidget(valor);
            g->addWidget(w);
            return std::pair<QWidget*, QLabel*>(w, valor);
        };
        // std::ignore drops the row widgets that never need hiding.
        std::tie(std::ignore, m_subtotal) = fila("Subtotal neto:", pres::CAMPO_SUBTOTAL, false);
        std::tie(m_filaIva, m_ivaMonto) = fila("IVA 19%:", pres::CAMPO_IVA_MONTO, false);
        std::tie(std::ignore, m_total) = fila("TOTAL COTIZACIÓN:", pres::CAMPO_TOTAL, true);
        g->addWidget(plainLabel("Valores expresados en pesos chilenos (CLP)", "cxHint", caja));
        v->addWidget(caja);
        refrescar();
    }

private:
    // The signal blocker keeps setChecked from firing toggled, which would write the field back
    // during a refresh. The VAT row is shown only when the field is "1".
    void refrescar()
    {
        const FieldStore& f = m_calc.fields();
        const bool iva = f.text(pres::CAMPO_IVA) == "1";
        {
            const QSignalBlocker b(m_iva);
            m_iva->setChecked(iva);
        }
        m_subtotal->setText(qs(f.text(pres::CAMPO_SUBTOTAL)));
        m_ivaMonto->setText(qs(f.text(pres::CAMPO_IVA_MONTO)));
        m_total->setText(qs(f.text(pres::CAMPO_TOTAL)));
        m_filaIva->setVisible(iva);
    }

    Calculadora& m_calc;
    Suscripcion m_sub;
    QCheckBox* m_iva = nullptr;
    QLabel* m_subtotal = nullptr;
    QLabel* m_ivaMonto = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_filaIva = nullptr;
};

// ── signature ──

class PresFirma : public QWidget {
public:
    // Shows a scaled preview of the stored signature with a remove button, or a hint when there is
    // none; choosing a file hands its bytes to the module.
    PresFirma(Calculadora& calc, QWidget* parent)
        : QWidget(parent), m_calc(calc), m_sub(calc, [this](const std::string& t) {
              if (t == pres::TOPIC_FIRMA)
                  refrescar();
          })
    {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        auto* etiqueta =
            plainLabel("Subir imagen de firma (PNG/JPG, fondo blanco o transparente)", "cxFieldLabel", this);
        etiqueta->setWordWrap(true);
        v->addWidget(etiqueta);
        auto* fila = new QHBoxLayout();
        auto* elegir = button("📁 Elegir imagen…", this);
        elegir->setObjectName("pres-firma-input");
        elegir->setToolTip("PNG, JPG o GIF de hasta 500 KB");
        // The chooser is called at click time, so one set by setElegirFirma after this widget was
        // built is still used.
        connect(elegir, &QPushButton::clicked, this, [this] { cargar(elegirFirma()()); });
        fila->addWidget(elegir);
        fila->addStretch(1);
        v->addLayout(fila);

        m_vista = new QWidget(this);
        auto* vv = new QHBoxLayout(m_vista);
        vv->setContentsMargins(0, 0, 0, 0);
        m_imagen = new QLabel(m_vista);
        m_imagen->setObjectName("pres-firma-preview");
        vv->addWidget(m_imagen);
        auto* col = new QVBoxLayout();
        col->addWidget(plainLabel("La firma aparecerá en el PDF/Word exportado.", "cxHint", m_vista));
        auto* quitar = button("✕ Quitar firma", m_vista);
        quitar->setObjectName("pres-firma-quitar");
        connect(quitar, &QPushButton::clicked, this, [&calc] { pres::presQuitarFirma(calc); });
        col->addWidget(quitar, 0, Qt::AlignLeft);
        vv->addLayout(col);
        vv->addStretch(1);
        v->addWidget(m_vista);
        m_vacio = plainLabel("Sin firma cargada — suba una imagen para incluirla en los documentos", "cxHint", this);
        m_vacio->setObjectName("pres-firma-vacia");
        m_vacio->setWordWrap(true);
        v->addWidget(m_vacio);
        refrescar();
    }

private:
    // An empty path means the dialog was cancelled, so nothing is done. Checking the size and
    // format of the bytes is left to pres::presCargarFirma.
    void cargar(const QString& ruta)
    {
        if (ruta.isEmpty())
            return;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            m_calc.showToast("⚠ No se pudo leer el archivo de la firma.");
            return;
        }
        // One byte past the limit is enough to refuse it without reading a large file whole.
        const QByteArray datos = f.read(static_cast<qint64>(pres::FIRMA_MAX_BYTES) + 1);
        pres::presCargarFirma(m_calc, datos.toStdString());
    }

    // The stored signature string is turned into an image by imagenDeDireccion. A null result
    // hides the preview and shows the hint. The preview fits within 200×70 and keeps its
    // proportions, so a 400×100 picture becomes 200×50.
    void refrescar()
    {
        const std::string& firma = pres::estado(m_calc).firma;
        const QImage img = imagenDeDireccion(firma);
        const bool hay = !img.isNull();
        if (hay) {
            QImage vista = img.scaled(200, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_imagen->setPixmap(QPixmap::fromImage(vista));
        } else {
            m_imagen->clear();
        }
        m_vista->setVisible(hay);
        m_vacio->setVisible(!hay);
    }

    Calculadora& m_calc;
    Suscripcion m_sub;
    QWidget* m_vista = nullptr;
    QLabel* m_imagen = nullptr;
    QLabel* m_vacio = nullptr;
};

// ── notes ──

class PresNotas : public QWidget {
public:
    // Keeps the text box and the notes field in step both ways, without a Suscripcion. Typing
    // writes the field only when the text differs from it. A field change sets the text only when
    // it differs, under a signal blocker. This prevents a write loop and a reset of the cursor
    // while typing.
    PresNotas(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
    {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(plainLabel("Notas / Alcances / Condiciones", "cxFieldLabel", this));
        m_edit = new QPlainTextEdit(this);
        m_edit->setObjectName(pres::CAMPO_NOTAS);
        m_edit->setPlaceholderText("Alcances del servicio, exclusiones, condiciones…");
        m_edit->setFixedHeight(84);
        m_edit->setPlainText(qs(calc.fields().text(pres::CAMPO_NOTAS)));
        connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
            const std::string t = m_edit->toPlainText().toStdString();
            if (t != m_calc.fields().text(pres::CAMPO_NOTAS))
                m_calc.typed(pres::CAMPO_NOTAS, t);
        });
        m_token = calc.fields().subscribe([this](const std::string& id) {
            if (id != pres::CAMPO_NOTAS)
                return;
            const QString t = qs(m_calc.fields().text(pres::CAMPO_NOTAS));
            if (m_edit->toPlainText() != t) {
                const QSignalBlocker b(m_edit);
                m_edit->setPlainText(t);
            }
        });
        v->addWidget(m_edit);
    }
    // Drops the store subscription, so the callback holding this is not run after destruction.
    ~PresNotas() override { m_calc.fields().unsubscribe(m_token); }

private:
    Calculadora& m_calc;
    QPlainTextEdit* m_edit = nullptr;
    int m_token = 0;
};

}  // namespace

// Replaces the shared chooser used by every signature card.
void setElegirFirma(ElegirFirma elegir)
{
    elegirFirma() = std::move(elegir);
}

// Registers the five factories under the module's kind names; each factory builds its widget with
// the calculator and the parent it is given.
void registerPresupuestoWidgets()
{
    registerWidgetKind(pres::PRESETS, [](Calculadora& c, QWidget* p) { return new PresPresets(c, p); });
    registerWidgetKind(pres::ITEMS, [](Calculadora& c, QWidget* p) { return new PresItems(c, p); });
    registerWidgetKind(pres::TOTALES, [](Calculadora& c, QWidget* p) { return new PresTotales(c, p); });
    registerWidgetKind(pres::FIRMA, [](Calculadora& c, QWidget* p) { return new PresFirma(c, p); });
    registerWidgetKind(pres::NOTAS, [](Calculadora& c, QWidget* p) { return new PresNotas(c, p); });
}

}  // namespace cx::ui
