#pragma once
// The viewer's PDF engine (Qt PDF) behind a small interface, in a module of its own
// (cx_pdf_vista.so, beside the executable) loaded when a standard is first shown: the engine and
// its libraries would otherwise be mapped and relocated at every start of the program.
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace cx::normas {

class MotorPdf {
public:
    virtual ~MotorPdf() = default;
    // Reads a document from `datos` (which must outlive the engine); true when it has pages.
    virtual bool cargar(QIODevice* datos) = 0;
    virtual int paginas() const = 0;
    // A page's text, characters counted in UTF-16 units.
    virtual QString texto(int pagina) = 0;
    // Where `largo` characters from `inicio` of a page's text lie, in the page's points.
    virtual QList<QPolygonF> zonas(int pagina, int inicio, int largo) = 0;
    virtual QSizeF tamano(int pagina) const = 0;  // in points
    // Asks for a page drawn at a size in pixels; the drawing comes later through `alDibujar`, on
    // the interface thread, with the number this call returned.
    virtual quint64 pedir(int pagina, QSize pixeles) = 0;
    virtual void alDibujar(std::function<void(int pagina, const QImage& imagen, quint64 pedido)> listo) = 0;
};

// The engine from its module; null, with the reason in `error`, when the module does not load.
std::unique_ptr<MotorPdf> crearMotorPdf(QString* error);

}  // namespace cx::normas

// The module's one entry point (a new engine the caller owns).
#define CX_PDF_VISTA_MODULO "cx_pdf_vista.so"
#define CX_PDF_VISTA_FUNCION "cx_pdf_vista_crear"
