#pragma once
// The calculation memory with technical specifications (EETT) submitted to the water utility: a
// narrative document tailored by project type, with the installed and probable flows, the meter
// and service connection, the discharge units, optional rainwater and fire-network sections and
// the fixed technical clauses. Written in the Word markup of `word.h`; every text inserted is
// escaped here.
#include <optional>
#include <string>
#include <vector>

#include "calculator/reports/emisor.h"

namespace cx::report {

// A project type of the EETT: what the document says the building is and which rules it follows.
struct TipoProyecto {
    const char* clave;
    const char* etiqueta;
    const char* descripcion;
    const char* ejemplo;       // the regulation named in "1.1.- ANTECEDENTES"
    const char* seccionExtra;  // "Consideraciones específicas: …"; empty when the type has none
    const char* uso;
};
const std::vector<TipoProyecto>& TIPO_DATA();
// The type of a key; `vivienda` for any other key.
const TipoProyecto& tipoProyecto(const std::string& clave);

struct FilaArtefactoEETT {
    std::string nombre;  // name, else symbol
    std::string simb;
    double cantidad = 0;
    double unitario = 0;  // L/min, or UEH per fixture
};

struct AguasLluviasEETT {
    std::string ciudad, periodo, intensidad, area, caudal;
};

// The budget (APU) section: the quotation's priced lines, each figure already rounded and written
// as the quotation shows it, so both documents give the same amounts.
struct FilaApu {
    std::string descripcion, unidad, cantidad, precio, total;
};
struct PresupuestoEETT {
    std::vector<FilaApu> filas;
    std::string neto, iva, total;
};

struct DatosEETT {
    std::string tipo;  // key of `TIPO_DATA`
    // Project card, each with its stand-in already applied when not filled in.
    std::string proyecto, ubicacion, comuna, propietario, proyectista, numero, etapa, factibilidad, sanitaria;
    std::string fecha;     // long date in capitals
    std::string generado;  // local date and time of the export
    Emisor emisor;
    std::string version;  // the program's version

    // Cold-water fixtures with a count above 0; the probable flow by the country's method.
    std::vector<FilaArtefactoEETT> artefactos;
    std::string qmp;             // L/min, as the fixture module shows it
    std::string metodoQmp;       // the demand method's name ("NCh 2485", …)
    bool formulaNch2485 = true;  // the Chilean curve: the formula line with QI
    std::string entradaMetodo;   // other methods: what they sum ("12 UG", "0.85 L/s")

    std::string diametroMedidor;  // adopted meter diameter, "—" when not computed
    std::string arranqueDn, arranqueMaterial, arranqueLongitud;

    std::vector<FilaArtefactoEETT> ueh;  // discharge units per fixture of the building class

    bool incluirAguasLluvias = false;
    std::optional<AguasLluviasEETT> aguasLluvias;  // only when its design flow was calculated
    bool incluirRci = false;

    bool incluirApu = false;
    std::optional<PresupuestoEETT> presupuesto;  // only when priced lines with a description exist
};

std::string eettDocumento(const DatosEETT& d);

}  // namespace cx::report
