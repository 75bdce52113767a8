#pragma once
// Verificación NCh 2485: room by room, the minimum number of sanitary fixtures (Table 2) against
// the ones declared, each room's daily allowance (Table 1), the instantaneous flow of what is
// declared and its probable maximum flow (QMP = 1.7391 QI^0.6891), compared with the QMP of the
// Gastos panel. The rooms live in `calc.nchRecintos` as the project file keeps them.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::nch2485 {

// A fixture requirement: `minPorN` fixtures for every `cada` occupants (0: optional), its
// instantaneous flow (L/min) and the rule as the norm words it.
struct Requisito {
    std::string nombre, simb;
    int minPorN = 0;
    int cada = 1;
    double qi = 0;
    std::string desc;
};

struct TipoRecinto {
    std::string clave, nombre;
    double dotacion = 0;  // L/día per allowance unit
    std::string unidad;   // "hab", "m²", "cama", …
    std::vector<Requisito> artefactos;
};

// The norm's room types in the order the panel offers them.
const std::vector<TipoRecinto>& NCH2485();
// The type of `clave`; "otro" for an unknown one.
const TipoRecinto& tipoRecinto(const std::string& clave);

// Whether a requirement asks its count once per room ("1 por vivienda", "1 por planta/oficina",
// "Mínimo 1", …) rather than once per group of occupants.
bool porRecinto(const Requisito& r);
// Fixtures a room of `usuarios` occupants requires; 0 for an optional one.
int requerido(const Requisito& r, int usuarios);

struct Recinto {
    std::string nombre;
    TipoRecinto tipo;  // the room's own copy of its requirements
    int usuarios = 0;
    double sup = 0;               // m²
    std::vector<int> declarados;  // per requirement
};

// A room record of the project file read leniently: its own copy first, then the type by key,
// then "otro"; a member of the wrong type reads as missing.
Recinto leerRecinto(const Json& registro);
// The record of a new room with its declared counts.
Json registroRecinto(
    const std::string& nombre, const std::string& tipo, int usuarios, double sup, const std::vector<int>& declarados);

struct FilaArtefacto {
    Requisito req;
    int requerido;
    int declarado;
    bool opcional;
    bool cumple;
    int deficit;
    double qiAportado;
};

struct VerificacionRecinto {
    std::vector<FilaArtefacto> filas;
    bool cumple = true;
    double qi = 0;        // L/min
    double dotacion = 0;  // L/día
};
VerificacionRecinto verificar(const Recinto& r);

struct Verificacion {
    std::vector<Recinto> recintos;
    std::vector<VerificacionRecinto> resultados;
    double qi = 0, qmp = 0;
    bool cumple = true;
};
Verificacion verificarTodo(const Json& recintos);

// The difference (%) between two flows, over the larger one.
double diferencia(double qmp, double qmpAf);

inline constexpr const char* TOPIC_RECINTOS = "nch2485.recintos";
inline constexpr const char* TOPIC_VERIFICACION = "nch2485.verificacion";

void calcNCh2485(Calculadora& calc);
void nchConfirmAddRecinto(Calculadora& calc);
void nchRemoveRecinto(Calculadora& calc, std::size_t i);

ModuleDecl nch2485Module();

}  // namespace cx::nch2485
