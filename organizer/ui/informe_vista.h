#pragma once
// The projects report's preview: a panel over the whole window with its toolbar ("Empresa",
// "Word", "Imprimir / PDF", "Cerrar") above the report's white A4 pages (210 mm wide, 18 mm
// inside), the same in either theme. Printing lays the report out again on A4 with 14 mm
// margins and prints only it. The Word document is offered in the save dialog and written whole;
// a save that fails is told in the flash message, a cancelled one writes and says nothing.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "capa.h"
#include "common/services.h"
#include "organizer/informe.h"

class QPagedPaintDevice;
class QPushButton;
class QScrollArea;
class QTextDocument;

namespace cx {
class FileDialogs;
class HostCommands;
namespace ui {
class PaginaView;
}
}  // namespace cx

namespace cx::organizer {

class EmpresaDialogo;

struct ServiciosInforme {
    HostCommands* host = nullptr;
    FileDialogs* dialogos = nullptr;
    SettingsStore* ajustes = nullptr;
    const Clock* reloj = nullptr;
    std::function<void(bool ok, const QString&)> aviso;  // the flash message
};

class InformeVista : public Capa {
    Q_OBJECT
public:
    InformeVista(SolicitudInforme solicitud, ServiciosInforme s, QWidget* capa);
    ~InformeVista() override;

    // "Empresa": the company dialog over the preview; saving it redraws the report.
    void abrirEmpresa();
    EmpresaDialogo* empresaDialogo() const;
    // "Word": the button shows it is busy, and on the next turn of the event loop the document is
    // built, offered in the save dialog and written.
    void guardarWord();
    bool ocupado() const { return m_ocupado; }
    // "Imprimir / PDF": the system print dialog.
    void imprimir();
    // The report as it prints (A4, 14 mm margins) on a printer or a PDF writer.
    void imprimirEn(QPagedPaintDevice& dispositivo);
    using Capa::cerrar;

    const SolicitudInforme& solicitud() const { return m_solicitud; }
    // The pages on screen and the HTML they were laid out from.
    QTextDocument* documento() const { return m_doc.get(); }
    const std::string& html() const { return m_html; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refrescar();
    // The report laid out on pages whose text is `anchoMm` × `altoMm`.
    std::unique_ptr<QTextDocument> maquetar(double anchoMm, double altoMm, std::string* html = nullptr) const;
    void escribirWord();

    SolicitudInforme m_solicitud;
    ServiciosInforme m_s;
    Empresa m_empresa;
    CifrasInforme m_cifras;
    std::string m_html;
    std::unique_ptr<QTextDocument> m_doc;
    QScrollArea* m_scroll = nullptr;
    ui::PaginaView* m_paginas = nullptr;
    QPushButton* m_word = nullptr;
    QPointer<EmpresaDialogo> m_empresaDialogo;
    bool m_ocupado = false;
};

// "Informe Word guardado: NOMBRE" and the failure's text, as the flash message shows them.
QString mensajeWordGuardado(const QString& ruta);
QString mensajeWordFallido(const std::string& error);

}  // namespace cx::organizer
