#pragma once
// "Datos de empresa": the company that heads the projects report, a panel 440 wide over the
// report's preview. The logo is read through the host (`read_file_base64`) and kept only when
// it is a PNG or JPEG that decodes, within 2 MB; anything else is refused with the reason and
// changes nothing. "Guardar" stores `cx_empresa`; a store that refuses it is told in the panel,
// which stays open with what was typed.
#include <QFrame>
#include <QString>

#include "capa.h"
#include "common/services.h"
#include "organizer/informe.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace cx {
class FileDialogs;
class HostCommands;
}  // namespace cx

namespace cx::organizer {

struct ServiciosEmpresa {
    HostCommands* host = nullptr;
    FileDialogs* dialogos = nullptr;
    SettingsStore* ajustes = nullptr;
};

class EmpresaDialogo : public Capa {
    Q_OBJECT
public:
    EmpresaDialogo(Empresa actual, ServiciosEmpresa s, QWidget* sobre);

    // "Subir logo": the open dialog, then the file read and checked.
    void subirLogo();
    // A chosen file: read, checked and shown, or refused with the reason.
    void ponerLogoDe(const QString& ruta);
    void quitarLogo();
    void guardar();
    void cancelar();
    const Empresa& empresa() const { return m_empresa; }
    QString mensaje() const;

signals:
    void guardada();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void mostrarLogo();
    void mostrarMensaje(const QString& t);

    Empresa m_empresa;
    ServiciosEmpresa m_s;
    QFrame* m_panel = nullptr;
    QLineEdit *m_nombre = nullptr, *m_rut = nullptr, *m_giro = nullptr;
    QLabel* m_logo = nullptr;
    QPushButton* m_quitar = nullptr;
    QLabel* m_mensaje = nullptr;
};

}  // namespace cx::organizer
