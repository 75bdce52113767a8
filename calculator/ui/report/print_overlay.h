#pragma once
// The print overlay: the one way a document reaches paper or a PDF file. It covers the
// calculator view with the document's pages, a zoom that never reaches the print, the system
// print dialog ("⬇ Exportar a PDF"), a PDF written straight to a file ("💾 Guardar PDF") and, for
// preview documents, the section selector whose unticked sections neither show nor print.
#include <QImage>
#include <QPageLayout>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/modules/tools/reporte.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextDocument;

namespace cx::ui {

class PaginaView;
class FlowLayout;

class PrintOverlay : public QWidget {
    Q_OBJECT
public:
    PrintOverlay(Calculadora& calc, QWidget* parent);
    ~PrintOverlay() override;

    // Builds the document asked for and shows it over the parent.
    void mostrar(const reporte::Impresion& impresion);
    // A document of a module's own (the quotation): its HTML on its page layout, with the pictures
    // it names, its title and the PDF's file name. No section selector.
    void mostrarPropio(const std::string& html, const QPageLayout& diseno,
        const std::map<std::string, QImage>& imagenes, const std::string& titulo, const std::string& archivo);
    void cerrar();

    // Zoom of the pages on screen, 0.5–2.0 in steps of 0.1; the print is always unscaled.
    void acercar();
    void alejar();
    double zoom() const { return m_zoom; }

    // The section selector: one chip per heading of a preview document.
    std::vector<QCheckBox*> chips() const { return m_chips; }
    void marcarTodas(bool on);

    // The document as shown (hidden sections left out), and as a PDF file.
    QTextDocument* documento() const { return m_doc.get(); }
    QByteArray pdf();
    // "💾 Guardar PDF": the PDF offered where the user chooses, then opened if the user wishes.
    void guardarPdf();
    // "⬇ Exportar a PDF": the system print dialog.
    void exportar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reconstruir();
    void aplicarZoom();
    void construirSelector();
    void ajustarAlPadre();

    Calculadora& m_calc;
    reporte::Impresion m_impresion;
    report::Documento m_documento;
    std::unique_ptr<QTextDocument> m_doc;
    double m_zoom = 1.0;
    // The module's own document while one is shown.
    struct Propio {
        std::string html;
        QPageLayout diseno;
        std::map<std::string, QImage> imagenes;
        std::string titulo;
        std::string archivo;
    };
    std::optional<Propio> m_propio;
    QPageLayout diseno() const;
    QPushButton* m_exportar = nullptr;
    QLabel* m_nota = nullptr;

    QLabel* m_zoomLabel = nullptr;
    QWidget* m_selectorBar = nullptr;
    FlowLayout* m_chipsLayout = nullptr;
    std::vector<QCheckBox*> m_chips;
    QScrollArea* m_scroll = nullptr;
    PaginaView* m_pagina = nullptr;
};

}  // namespace cx::ui
