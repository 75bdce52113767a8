#pragma once
// The two documents of a quotation: the printable one (A4 portrait, shown in the print overlay)
// and the Word one (the markup word processors open, ".doc"). Both are built from one
// `Cotizacion` read from the panel and carry the figures of `presTotales`. Every text the user
// typed is escaped here.
#include <map>
#include <string>
#include <vector>

#include "calculator/modules/tools/presupuesto.h"
#include "calculator/reports/emisor.h"

namespace cx::presupuesto {

// The quotation as the documents print it, read from the panel.
struct Cotizacion {
    std::string numero;  // "S/N" when empty
    std::string fecha;   // long Spanish (Chile) form, "—" when empty
    std::string validez, pago;
    std::string proyecto, dirObra, notas;
    std::string emisorNombre, emisorRut, emisorProf, emisorDir, emisorTel, emisorEmail;
    std::string cliNombre, cliRut, cliDir, cliCiudad, cliTel, cliEmail;
    bool conIva = false;
    std::vector<Item> items;
    Totales totales;
    std::string firma;        // data address or empty
    report::Emisor efectivo;  // the stored issuer (footers, Word heading)
    std::string webProducto;  // the product's web page
};
Cotizacion cotizacionDe(const Calculadora& calc);

// Pictures the printable quotation refers to.
inline constexpr const char* IMG_FIRMA = "cx-firma";

// The printable quotation as the rich-text HTML the print overlay lays out.
std::string htmlCotizacion(const Cotizacion& c);
// The Word quotation (byte-order mark first).
std::string wordCotizacion(const Cotizacion& c);
// "Caudalix_Cotizacion_{number}.doc", characters outside A–Z, a–z, 0–9, "_", "-" written "_".
std::string nombreArchivoCotizacion(const std::string& numero);

// A quotation waiting for the print overlay.
struct ImpresionCotizacion {
    std::string html;
    std::string titulo;                           // the window's and the PDF's title
    std::string archivo;                          // the PDF's file name
    std::map<std::string, std::string> imagenes;  // picture name → data address
};
ImpresionCotizacion& impresionPendiente(Calculadora& calc);

}  // namespace cx::presupuesto
