/*
 * Shows a backdrop layer with a panel that edits a working copy of `Empresa` (name, RUT, giro and
 * logo), and `guardarEmpresa` writes that copy only from `guardar`. The panel accepts its own
 * presses, so only a left press on the backdrop, Escape or "Cancelar" reaches `cancelar`, which
 * closes without storing. `ponerLogoDe` and `quitarLogo` change `m_empresa.logo` at once and
 * redraw the preview through `mostrarLogo`; the three text fields are copied into the record only
 * when saving. Every refusal goes to the one message label, and `mensaje()` reports it only while
 * that label is visible.
 */
#include "empresa_dialogo.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/widgets.h"
#include "host/file_dialogs.h"
#include "host/host_commands.h"
#include "informe_graficos.h"

namespace cx::organizer {

using ui::qs;

namespace {

constexpr int ANCHO_PANEL = 440;
// The preview box for the logo. The label is 8 px larger each way, so the scaled image leaves a
// little room inside its border.
constexpr int LOGO_VISTA_ANCHO = 180, LOGO_VISTA_ALTO = 60;

// The panel takes its own clicks: only a click on the backdrop closes it.
class Panel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Accepting the press keeps it from reaching the backdrop behind, whose `mousePressEvent`
    // cancels the dialog. A click on the panel between fields therefore leaves it open.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

// Adds a label and a line edit to `col`, both owned by `padre`. The object name lets the edit be
// found by name. The 200-character limit is set after the text, so a longer stored value is cut to
// 200 characters when shown.
QLineEdit* campo(const char* rotulo, const char* ayuda, const char* nombre, const std::string& valor, QVBoxLayout* col,
    QWidget* padre)
{
    col->addWidget(ui::plainLabel(rotulo, "cxFieldLabel", padre));
    auto* e = new QLineEdit(qs(valor), padre);
    e->setObjectName(nombre);
    e->setPlaceholderText(QString::fromUtf8(ayuda));
    e->setMaxLength(200);
    col->addWidget(e);
    return e;
}

}  // namespace

// `actual` is moved into the dialog's own record. The caller's data changes only through what
// `guardar` stores.
EmpresaDialogo::EmpresaDialogo(Empresa actual, ServiciosEmpresa s, QWidget* sobre)
    : Capa(sobre), m_empresa(std::move(actual)), m_s(s)
{
    setObjectName("orgBackdrop");
    setAttribute(Qt::WA_StyledBackground, true);
    // The backdrop needs strong focus to receive key presses, so that Escape reaches
    // `keyPressEvent`.
    setFocusPolicy(Qt::StrongFocus);

    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(16, 24, 16, 24);
    m_panel = new Panel(this);
    m_panel->setObjectName("orgEditor");
    m_panel->setFixedWidth(ANCHO_PANEL);
    exterior->addWidget(m_panel, 0, Qt::AlignCenter);

    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(22, 18, 22, 18);
    col->setSpacing(6);
    col->addWidget(ui::plainLabel("Datos de empresa", "cxCardTitle", m_panel));
    col->addSpacing(6);
    m_nombre = campo("Nombre / Razón social", "Su empresa SpA", "emp-nombre", m_empresa.nombre, col, m_panel);
    col->addSpacing(4);
    m_rut = campo("RUT", "76.123.456-7", "emp-rut", m_empresa.rut, col, m_panel);
    col->addSpacing(4);
    m_giro = campo("Giro (opcional)", "Ingeniería sanitaria", "emp-giro", m_empresa.giro, col, m_panel);
    col->addSpacing(4);

    col->addWidget(ui::plainLabel("Logo", "cxFieldLabel", m_panel));
    auto* fila = new QHBoxLayout();
    fila->setSpacing(10);
    auto* subir = ui::button("Subir logo", m_panel);
    subir->setObjectName("emp-subir");
    subir->setToolTip("Una imagen PNG o JPG de hasta 2 MB");
    connect(subir, &QPushButton::clicked, this, &EmpresaDialogo::subirLogo);
    fila->addWidget(subir, 0, Qt::AlignVCenter);
    m_logo = new QLabel(m_panel);
    m_logo->setObjectName("emp-logo");
    m_logo->setFixedSize(LOGO_VISTA_ANCHO + 8, LOGO_VISTA_ALTO + 8);
    m_logo->setAlignment(Qt::AlignCenter);
    // The logo on white, as the report prints it, in either theme.
    m_logo->setStyleSheet("QLabel#emp-logo { background: #ffffff; border: 1px solid #cbd5e1; border-radius: 6px; "
                          "color: #64748b; font-size: 12px; }");
    fila->addWidget(m_logo, 0, Qt::AlignVCenter);
    m_quitar = ui::button("Quitar", m_panel);
    m_quitar->setObjectName("emp-quitar");
    connect(m_quitar, &QPushButton::clicked, this, &EmpresaDialogo::quitarLogo);
    fila->addWidget(m_quitar, 0, Qt::AlignVCenter);
    fila->addStretch(1);
    col->addLayout(fila);

    // The label starts hidden; `mostrarMensaje` shows it only for non-empty text.
    m_mensaje = ui::plainLabel("", "cxError", m_panel);
    m_mensaje->setWordWrap(true);
    m_mensaje->hide();
    col->addSpacing(4);
    col->addWidget(m_mensaje);

    col->addSpacing(10);
    auto* pie = new QHBoxLayout();
    pie->setSpacing(8);
    pie->addStretch(1);
    auto* cancelarB = ui::button("Cancelar", m_panel);
    cancelarB->setObjectName("emp-cancelar");
    connect(cancelarB, &QPushButton::clicked, this, &EmpresaDialogo::cancelar);
    pie->addWidget(cancelarB);
    auto* guardarB = ui::button("Guardar", m_panel, true);
    guardarB->setObjectName("emp-guardar");
    connect(guardarB, &QPushButton::clicked, this, &EmpresaDialogo::guardar);
    pie->addWidget(guardarB);
    col->addLayout(pie);

    // The preview is filled from the logo the record already holds before the layer is shown.
    mostrarLogo();
    mostrarEncima();
    m_nombre->setFocus(Qt::OtherFocusReason);
}

void EmpresaDialogo::subirLogo()
{
    // Without a dialogs service the button does nothing.
    if (!m_s.dialogos)
        return;
    // A cancelled dialog yields no path and leaves the logo as it was.
    const auto ruta = m_s.dialogos->openFile("Logo de la empresa", {{"Imagen", {"png", "jpg", "jpeg"}}});
    if (ruta)
        ponerLogoDe(*ruta);
}

void EmpresaDialogo::ponerLogoDe(const QString& ruta)
{
    const QString nombre = QFileInfo(ruta).fileName();
    const QString muyGrande = QString("«%1» pesa más de 2 MB; elija un logo más liviano.").arg(nombre);
    // The size on disk is checked before any read. A path that cannot be examined reports size 0,
    // passes on, and the host read then reports its own error.
    if (QFileInfo(ruta).size() > qint64(LOGO_MAX_BYTES)) {  // not read at all
        mostrarMensaje(muyGrande);
        return;
    }
    const auto leido = m_s.host->readFileBase64(ruta.toStdString());
    if (!leido) {
        mostrarMensaje(QString("No se pudo leer «%1»: %2").arg(nombre, qs(leido.error())));
        return;
    }
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(leido.value()));
    // The decoded length is checked again against the same limit. This way the stored logo never
    // exceeds it, whatever the size on disk said.
    if (std::size_t(bytes.size()) > LOGO_MAX_BYTES) {
        mostrarMensaje(muyGrande);
        return;
    }
    // Two checks must both pass: `formatoImagen` has to recognise the bytes, and `QImage` has to
    // decode them fully. A file with a valid header but a broken body is still refused.
    const FormatoImagen formato = formatoImagen(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QImage img;
    if (formato == FormatoImagen::Ninguno || !img.loadFromData(bytes)) {
        mostrarMensaje(QString("«%1» no es una imagen PNG o JPEG legible; el logo no cambió.").arg(nombre));
        return;
    }
    // The stored logo is built from the base64 text the host returned plus the detected format. It
    // is not re-encoded from the decoded image.
    m_empresa.logo = direccionImagen(formato, leido.value());
    // A successful logo clears any earlier refusal.
    mostrarMensaje({});
    mostrarLogo();
}

void EmpresaDialogo::quitarLogo()
{
    m_empresa.logo.clear();
    mostrarLogo();
}

void EmpresaDialogo::mostrarLogo()
{
    const QImage img = imagenDeDireccion(m_empresa.logo);
    // "Quitar" is shown only while there is an image. An empty or undecodable logo shows "Sin
    // logo".
    m_quitar->setVisible(!img.isNull());
    if (img.isNull()) {
        m_logo->setPixmap({});
        m_logo->setText("Sin logo");
        return;
    }
    // The image is scaled to the box times the device pixel ratio, and the pixmap is then tagged
    // with that ratio. At ratio 2 a logo fits 360×120 pixels and draws into the 180×60 box. The
    // ratio is never taken below 1.
    const qreal dpr = std::max<qreal>(1, devicePixelRatioF());
    QPixmap px = QPixmap::fromImage(
        img.scaled(QSize(LOGO_VISTA_ANCHO, LOGO_VISTA_ALTO) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    px.setDevicePixelRatio(dpr);
    m_logo->setText({});
    m_logo->setPixmap(px);
}

void EmpresaDialogo::mostrarMensaje(const QString& t)
{
    m_mensaje->setText(t);
    m_mensaje->setVisible(!t.isEmpty());
}

QString EmpresaDialogo::mensaje() const
{
    return m_mensaje->isVisible() ? m_mensaje->text() : QString();
}

void EmpresaDialogo::guardar()
{
    // The trimmed text goes into the record before the store is tried. If the store refuses, the
    // panel still holds what was typed, ready for another attempt.
    m_empresa.nombre = m_nombre->text().trimmed().toStdString();
    m_empresa.rut = m_rut->text().trimmed().toStdString();
    m_empresa.giro = m_giro->text().trimmed().toStdString();
    if (!guardarEmpresa(*m_s.ajustes, m_empresa)) {
        mostrarMensaje("No se pudieron guardar los datos de empresa en la configuración de este equipo.");
        return;
    }
    // `guardada` is emitted only after a successful store, and the layer closes only then.
    emit guardada();
    cerrar();
}

void EmpresaDialogo::cancelar()
{
    cerrar();
}

void EmpresaDialogo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cancelar();
        return;
    }
    QWidget::keyPressEvent(e);
}

void EmpresaDialogo::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        cancelar();  // the backdrop, outside the panel
}

}  // namespace cx::organizer
