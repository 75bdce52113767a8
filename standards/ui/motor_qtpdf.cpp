// The viewer's engine on Qt PDF, built as the module cx_pdf_vista.so.
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfSelection>

#include "motor_pdf.h"

namespace cx::normas {
namespace {

// Pairs a Qt PDF document with a multithreaded renderer over it. Drawn pages come back through a
// signal connection made once, in the constructor, and go to whatever callback alDibujar last set.
class MotorQtPdf final : public MotorPdf {
public:
    MotorQtPdf()
    {
        m_render.setDocument(&m_doc);
        m_render.setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
        QObject::connect(&m_render, &QPdfPageRenderer::pageRendered, &m_render,
            [this](int pagina, QSize, const QImage& imagen, QPdfDocumentRenderOptions, quint64 pedido) {
                if (m_listo)
                    m_listo(pagina, imagen, pedido);
            });
    }
    bool cargar(QIODevice* datos) override
    {
        m_doc.load(datos);
        // A document that loads but has zero pages still counts as a failure.
        return m_doc.status() == QPdfDocument::Status::Ready && m_doc.pageCount() > 0;
    }
    int paginas() const override { return m_doc.pageCount(); }
    QString texto(int pagina) override { return m_doc.getAllText(pagina).text(); }
    QList<QPolygonF> zonas(int pagina, int inicio, int largo) override
    {
        return m_doc.getSelectionAtIndex(pagina, inicio, largo).bounds();
    }
    QSizeF tamano(int pagina) const override { return m_doc.pagePointSize(pagina); }
    quint64 pedir(int pagina, QSize pixeles) override { return m_render.requestPage(pagina, pixeles); }
    void alDibujar(std::function<void(int, const QImage&, quint64)> listo) override { m_listo = std::move(listo); }

private:
    // The renderer reads the document: it is declared after it, so it goes first.
    QPdfDocument m_doc;
    QPdfPageRenderer m_render;
    std::function<void(int, const QImage&, quint64)> m_listo;
};

}  // namespace
}  // namespace cx::normas

// The factory has C linkage so the module loader can find it by name. The caller owns the result,
// and a throwing constructor yields null, so no exception crosses the module boundary.
extern "C" __attribute__((visibility("default"))) cx::normas::MotorPdf* cx_pdf_vista_crear()
{
    try {
        return new cx::normas::MotorQtPdf();
    } catch (...) {
        return nullptr;
    }
}
