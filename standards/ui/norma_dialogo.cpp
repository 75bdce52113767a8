/*
 * Implements the add/edit dialog for one library entry. The constructor builds the form and, when
 * editing, copies the entry and fills the fields from it. Picking a PDF records its path and may
 * fill the title. guardar validates the fields, locks the buttons and runs Biblioteca::agregar or
 * editar on a QThread. Back on the interface thread, the thread's finish handler either restores
 * the form with the error or emits guardada and accepts. m_guardando makes reject a no-op while
 * the thread runs, and esperar lets the owner join it before the library goes away.
 */
#include "norma_dialogo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

#include "common/format.h"
#include "common/ui/symbols.h"
#include "common/ui/widgets.h"
#include "host/file_dialogs.h"

namespace cx::normas {

using ui::qs;

namespace {

// Shared field caption; the object name lets the stylesheet style every caption alike.
QLabel* rotulo(const QString& t, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setObjectName("cxFieldLabel");
    return l;
}

}  // namespace

NormaDialogo::NormaDialogo(QWidget* parent, Biblioteca& biblioteca, FileDialogs& dialogos, const Norma* editar)
    : QDialog(parent), m_biblioteca(biblioteca), m_dialogos(dialogos)
{
    // The entry is copied, so after construction the dialog holds no pointer into the caller's
    // list, which the screen rebuilds at will.
    if (editar)
        m_editar = *editar;
    // Accepting or rejecting closes the dialog and deletes it, which is why the save's finish
    // handler guards with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_editar ? "Editar norma" : "Agregar norma");
    setObjectName("nmDialogo");
    setFixedWidth(480);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(22, 18, 22, 18);
    v->setSpacing(8);

    auto* titulo = new QLabel(m_editar ? "Editar norma" : "Agregar norma", this);
    titulo->setObjectName("cxNoticeTitle");
    v->addWidget(titulo);

    v->addWidget(rotulo("Archivo PDF", this));
    m_botonArchivo = ui::button("", this);
    m_botonArchivo->setObjectName("nmElegirPdf");
    connect(m_botonArchivo, &QPushButton::clicked, this, [this] { elegir(); });
    v->addWidget(m_botonArchivo);
    m_actual = new QLabel(this);
    m_actual->setObjectName("cxHint");
    m_actual->setTextFormat(Qt::PlainText);
    v->addWidget(m_actual);

    // Captures the layout by reference and is only called during construction. Each field is
    // capped at 300 characters.
    const auto campo = [&](const QString& etiqueta, const QString& ayuda, const char* nombre) {
        v->addWidget(rotulo(etiqueta, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setPlaceholderText(ayuda);
        e->setMaxLength(300);
        v->addWidget(e);
        return e;
    };
    m_titulo = campo("Título", "Nombre de la norma", "nmTitulo");
    m_numero = campo("Número", "NCh 2485", "nmNumero");
    v->addWidget(rotulo("Categoría", this));
    m_categoria = new ui::SymbolComboBox(this);
    m_categoria->setObjectName("nmCategoria");
    // The chosen item's text is stored as the category, so the combo must list the same names the
    // screen's chips compare against.
    for (const Categoria& c : CATEGORIAS)
        m_categoria->addItem(c.nombre);
    v->addWidget(m_categoria);
    m_descripcion = campo("Descripción (opcional)", "Breve nota", "nmDescripcion");
    if (m_editar) {
        m_titulo->setText(qs(m_editar->titulo));
        m_numero->setText(qs(m_editar->numero));
        // A stored category not found among CATEGORIAS gives -1, and the combo stays on its first
        // item, which is then what a save would store.
        const int i = m_categoria->findText(qs(m_editar->categoria));
        if (i >= 0)
            m_categoria->setCurrentIndex(i);
        m_descripcion->setText(qs(m_editar->descripcion));
    }

    m_error = new QLabel(this);
    m_error->setObjectName("cxError");
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->hide();
    v->addWidget(m_error);

    auto* botones = new QHBoxLayout();
    botones->addStretch(1);
    m_cancelar = ui::button("Cancelar", this);
    m_cancelar->setObjectName("nmCancelar");
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(m_cancelar);
    m_guardar = ui::button(m_editar ? "Guardar cambios" : "Guardar norma", this, true);
    m_guardar->setObjectName("nmGuardar");
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(m_guardar);
    v->addLayout(botones);

    m_ayuda = new QLabel(this);
    m_ayuda->setObjectName("cxHint");
    m_ayuda->setWordWrap(true);
    v->addWidget(m_ayuda);
    // Called once here so the file button, the "Actual" line and the hint have their first texts.
    refrescarArchivo();
}

void NormaDialogo::reject()
{
    // Cancel is also connected to reject, and reject is virtual, so the button, Escape and the
    // close box all stop here while a save runs.
    if (!m_guardando)
        QDialog::reject();
}

void NormaDialogo::refrescarArchivo()
{
    if (m_archivo)
        m_botonArchivo->setText(qs(nombreDeArchivo(*m_archivo)));
    else
        m_botonArchivo->setText(m_editar ? "Reemplazar PDF (opcional)…" : "Seleccionar PDF…");
    // Shown only when editing an entry that already has a file and no replacement has been picked
    // yet.
    const bool actual = m_editar && !m_editar->archivo.empty() && !m_archivo;
    m_actual->setVisible(actual);
    if (actual)
        m_actual->setText("Actual: " + qs(nombreDeArchivo(m_editar->archivo)));
    // Adding, or editing with a new file, means text extraction at save time; editing without a
    // new file keeps the stored PDF and its text.
    m_ayuda->setText(!m_editar || m_archivo ? "Al guardar se extrae el texto del PDF para el buscador full-text."
                                            : "Edite los datos; el PDF y el texto de búsqueda se mantienen.");
}

void NormaDialogo::elegir()
{
    // A cancelled file dialog gives no path, and the dialog is left as it was.
    const auto ruta = m_dialogos.openFile("Seleccionar PDF de la norma", {{"PDF", {"pdf"}}});
    if (ruta)
        elegirArchivo(ruta->toStdString());
}

void NormaDialogo::elegirArchivo(const std::string& ruta)
{
    m_archivo = ruta;
    // The title is derived from the file name only when the title field is blank after trimming,
    // so a typed title survives. Picking a second file keeps the title taken from the first.
    if (m_titulo->text().trimmed().isEmpty())
        m_titulo->setText(qs(tituloDesdeArchivo(ruta)));
    refrescarArchivo();
}

void NormaDialogo::guardar()
{
    // Title, number and description are trimmed; the category is taken exactly as the combo shows
    // it.
    const CamposNorma campos{trim(m_titulo->text().toStdString()), trim(m_numero->text().toStdString()),
        m_categoria->currentText().toStdString(), trim(m_descripcion->text().toStdString())};
    const auto fallar = [this](const QString& t) {
        m_error->setText(t);
        m_error->show();
    };
    // fallar returns void, so "return fallar(…)" shows the message and ends the save.
    if (campos.titulo.empty() || campos.numero.empty())
        return fallar("Ponga al menos título y número.");
    // Only a new entry needs a file; an edit may keep the one it has.
    if (!m_editar && !m_archivo)
        return fallar("Seleccione el archivo PDF.");
    m_error->hide();
    // Set before the thread starts, so reject already ignores Escape, and the disabled buttons
    // rule out a second save.
    m_guardando = true;
    m_guardar->setText("Procesando…");
    m_guardar->setEnabled(false);
    m_cancelar->setEnabled(false);

    // Reading, extracting and copying a large PDF takes a while: off the interface thread.
    auto resultado = std::make_shared<std::optional<Result<Biblioteca::Cambio>>>();
    Biblioteca& bib = m_biblioteca;
    // Plain copies go into the worker, so it never reads dialog members. Only the library is used
    // by reference, which is why it must outlive the thread.
    const std::optional<Norma> editar = m_editar;
    const std::optional<std::string> archivo = m_archivo;
    QThread* hilo = QThread::create([resultado, &bib, editar, archivo, campos] {
        *resultado = editar ? bib.editar(editar->id, campos, archivo) : bib.agregar(*archivo, campos);
    });
    QPointer<NormaDialogo> yo(this);
    // The thread object deletes itself once done, and m_hilo, a QPointer, then reads null.
    connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    // finished is emitted from the worker thread and this handler's context is the dialog, so it
    // runs queued on the interface thread. It does nothing if the dialog is gone or no result was
    // stored.
    connect(hilo, &QThread::finished, this, [this, yo, resultado] {
        if (!yo || !resultado->has_value())
            return;
        const auto& r = **resultado;
        m_guardando = false;
        if (!r.ok()) {
            m_guardar->setText(m_editar ? "Guardar cambios" : "Guardar norma");
            m_guardar->setEnabled(true);
            m_cancelar->setEnabled(true);
            m_error->setText("No se pudo guardar: " + qs(r.error()));
            m_error->show();
            return;
        }
        // sinTexto is emitted before accept, which closes and, through WA_DeleteOnClose, deletes
        // the dialog.
        emit guardada(r.value().sinTexto);
        accept();
    });
    // Kept so esperar can join this save.
    m_hilo = hilo;
    hilo->start();
}

void NormaDialogo::esperar()
{
    // A null m_hilo means no save was started or the thread has already been deleted, and then
    // there is nothing to wait for.
    if (m_hilo)
        m_hilo->wait();
}

}  // namespace cx::normas
