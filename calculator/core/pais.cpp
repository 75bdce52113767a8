/*
 * Resolves country profiles: pressure and velocity limits, a demand method and a norm name for
 * each code. The base table can be replaced by remote overrides held in `calc.normasPais`.
 * `cxPerfil` picks the profile for `paisOpciones.codigo`, and `cxQMPporPais` turns fixture rows
 * into a probable maximum flow by that profile's method. The setters store each option in
 * settings, prefill the pressure fields and rerun the modules that follow the country.
 * `cxSemLevel` and `cxSem` grade a value against a profile's limits as a traffic-light level on a
 * field.
 */
#include "pais.h"

#include <cmath>

#include "calculadora.h"
#include "calculator/core/links.h"
#include "common/format.h"

namespace cx {

const std::vector<PerfilPais>& CX_NORMAS_PAIS_BASE()
{
    using O = std::optional<double>;
    const O none;
    static const std::vector<PerfilPais> base = {
        {"cl", "Chile", "🇨🇱", true, 0.6, 2.0, 3.0, 4, 7, none, 14, "", "RIDAA · NCh 2485"},
        {"ar", "Argentina", "🇦🇷", true, 1.0, 3.0, 2.0, 6, none, 15.3, none, "argentina", "ENOHSA / OSN"},
        {"pe", "Perú", "🇵🇪", true, 0.6, 3.0, 3.0, 2, none, none, none, "hunter", "RNE IS.010"},
        {"bo", "Bolivia", "🇧🇴", true, 0.6, 2.5, 2.5, 2, none, none, none, "hunter", "NB 689 · RNISD"},
        {"co", "Colombia", "🇨🇴", true, 0.5, 2.5, 2.5, 14, none, 24.6, none, "hunter", "NTC 1500"},
        {"mx", "México", "🇲🇽", true, 0.6, 2.5, 3.0, 5.8, none, 10, none, "hunter", "RCDF / NTC (CDMX)"},
        {"es", "España", "🇪🇸", true, 0.5, 3.5, 3.5, 10, none, 15.3, none, "simult", "CTE DB-HS4"},
        {"gen", "General", "🌎", true, 0.6, 3.0, 3.0, 5, none, none, none, "", "Criterio general (buenas prácticas)"},
    };
    return base;
}

const PerfilPais& cxPerfil(const Calculadora& calc)
{
    // Uses the overridden table once it is loaded, else the base. The search goes: the chosen
    // code, then "cl", then the base's first row. An unset or unknown code therefore gets Chile.
    const auto& table = calc.normasPais.empty() ? CX_NORMAS_PAIS_BASE() : calc.normasPais;
    for (const PerfilPais& p : table)
        if (p.codigo == calc.paisOpciones.codigo)
            return p;
    for (const PerfilPais& p : table)
        if (p.codigo == "cl")
            return p;
    return CX_NORMAS_PAIS_BASE().front();
}

std::string cxDemandaMetodo(const Calculadora& calc)
{
    // An empty method means the Chilean one, which `cxQMPporPais` handles in its last branch.
    const std::string& d = cxPerfil(calc).demanda;
    return d.empty() ? std::string("chile") : d;
}

const TablaHunter& HUNTER_PE_TANQUE()
{
    // Pairs of units and flow, ascending in units. `qmpPeru` multiplies the interpolated flow by
    // 60.
    static const TablaHunter t = {{3, 0.12}, {6, 0.25}, {10, 0.34}, {20, 0.54}, {30, 0.75}, {50, 1.13}, {100, 1.67},
        {200, 2.45}, {300, 3.32}, {500, 4.71}};
    return t;
}

const TablaHunter& HUNTER_PE_VALVULA()
{
    static const TablaHunter t = {
        {6, 0.94}, {10, 1.06}, {20, 1.33}, {30, 1.55}, {50, 1.97}, {100, 2.55}, {200, 3.36}, {300, 4.12}, {500, 5.31}};
    return t;
}

double cxInterp(const TablaHunter& t, double u)
{
    // Zero, negative or NaN units give 0.
    if (!(u > 0) || t.empty())
        return 0;
    if (u <= t.front().first)
        return t.front().second;  // no interpolation below the table
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (u <= t[i].first) {
            const auto& [x0, y0] = t[i - 1];
            const auto& [x1, y1] = t[i];
            // Linear between neighbours. With the tank table, u=15 lies between (10, 0.34) and
            // (20, 0.54): 0.34 + 0.20·5/10 = 0.44.
            return y0 + (y1 - y0) * (u - x0) / (x1 - x0);
        }
    }
    // Above the last point: along the last two.
    const auto& [x0, y0] = t[t.size() - 2];
    const auto& [x1, y1] = t.back();
    // Extrapolates with the slope of the last two points. The tank table at u=600 gives 4.71 +
    // 1.39·100/200 = 5.405.
    return y1 + (y1 - y0) * (u - x1) / (x1 - x0);
}

double qmpPeru(double unidades, bool fluxometro)
{
    return cxInterp(fluxometro ? HUNTER_PE_VALVULA() : HUNTER_PE_TANQUE(), unidades) * 60;
}

double qmpEspana(double s)
{
    if (!(s > 0))
        return 0;
    // For s=1 this gives 0.682 − 0.14 = 0.542, so 32.52 is returned. Small sums go negative, for
    // example s=0.01, and are clamped to 0.
    const double qc = 0.682 * std::pow(s, 0.45) - 0.14;  // UNE 149201 simultaneity, L/s
    return qc > 0 ? qc * 60 : 0;
}

double qmpArgentina(double s, double n, int a)
{
    if (!(s > 0) || n < 1)
        return 0;
    // One fixture, n below 2, gets no reduction. Otherwise Kc = 1/√(n−1): with n=5, s=1 and a=2,
    // Kc is 0.5 and the result is 60.
    if (n < 2)
        return s * 60;
    const double kc = 1 / std::sqrt(n - 1);
    return s * kc * a * 60;
}

QmpPais cxQMPporPais(const Calculadora& calc, const std::vector<FixtureRow>& rows, const std::string& tipo)
{
    const std::string metodo = cxDemandaMetodo(calc);
    const PerfilPais& perfil = cxPerfil(calc);
    // Looks up the fixture by symbol in `calc.ARTS`; rows with an unknown symbol are skipped by
    // every method except the Chilean one.
    auto fixture = [&calc](const std::string& simb) -> const Fixture* {
        for (const Fixture& f : calc.ARTS)
            if (f.simb == simb)
                return &f;
        return nullptr;
    };
    if (metodo == "hunter") {
        double u = 0;
        for (const FixtureRow& r : rows)
            if (const Fixture* f = fixture(r.simb)) {
                double units = f->ueh[0];
                // With the flush-valve option on, the third unit column replaces the first, but
                // only where it is non-zero.
                if (calc.paisOpciones.flux && f->ueh[2] != 0)
                    units = f->ueh[2];
                u += r.cant * units;
            }
        return {qmpPeru(u, calc.paisOpciones.flux), u, "UG", "Hunter · " + perfil.norma};
    }
    if (metodo == "simult" || metodo == "argentina") {
        const bool ar = metodo == "argentina";
        double s = 0, n = 0;
        for (const FixtureRow& r : rows)
            if (const Fixture* f = fixture(r.simb)) {
                // The tipo "ac" picks hot-water flows, and anything else picks cold. A missing
                // flow adds 0 to s, but its fixtures still count in n.
                const auto& q = ar ? (tipo == "ac" ? f->arAC : f->arAF) : (tipo == "ac" ? f->cesAC : f->cesAF);
                s += r.cant * q.value_or(0.0);
                n += r.cant;
            }
        if (ar)
            return {qmpArgentina(s, n, calc.paisOpciones.tipol), s, "L/s", "Simultaneidad Kc·a · " + perfil.norma};
        return {qmpEspana(s), s, "L/s", "Simultaneidad · " + perfil.norma};
    }
    // The Chilean method sums each row's own qi and applies `qmpHunter` to the total.
    double qi = 0;
    for (const FixtureRow& r : rows)
        qi += r.cant * r.qi;
    return {qmpHunter(qi), qi, "L/min", "NCh 2485"};
}

double cxPresionMin(const Calculadora& calc)
{
    const PerfilPais& p = cxPerfil(calc);
    // A missing pmin counts as 0. The pump and flush-valve minimums only raise it, and only while
    // their option is on.
    double v = p.pmin.value_or(0);
    if (calc.paisOpciones.bomba && p.pminBomba)
        v = std::max(v, *p.pminBomba);
    if (calc.paisOpciones.flux && p.pminFlux)
        v = std::max(v, *p.pminFlux);
    return v;
}

void cxPrefillPresion(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::string pmin = plainNumber(cxPresionMin(calc));
    // Both chains get the same minimum and initial pressure; the initial one defaults to 20 when
    // the profile has none.
    const std::string pini = plainNumber(cxPerfil(calc).pini.value_or(20));
    fs.setText("p-minima", pmin);
    fs.setText("cin-p-minima", pmin);
    fs.setText("p-inicial", pini);
    fs.setText("cin-p-inicial", pini);
}

void cxRefrescarPais(Calculadora& calc)
{
    calc.notify(topics::PAIS);
    // Which modules had computed is read before any of them runs again: a module's new results
    // must not make a later one look computed.
    const FieldStore& fs = calc.fields();
    std::vector<const ModuleDecl*> pasos;
    for (const ModuleDecl& m : calc.modules())
        if (m.followsCountry && (m.computedField.empty() || (fs.has(m.computedField) && fs.computed(m.computedField))))
            pasos.push_back(&m);
    for (const ModuleDecl* m : pasos) {
        if (m->refresh)
            calc.guard(m->key + ": país", [&] { m->refresh(calc); });
        else
            calc.run(m->key, "calcular");
    }
}

// Does nothing without a settings service, so options then last only for the session.
static void store(Calculadora& calc, const char* key, const std::string& value)
{
    if (SettingsStore* s = calc.services().settings)
        s->set(key, value);
}

void cxSetPais(Calculadora& calc, const std::string& codigo)
{
    calc.paisOpciones.codigo = codigo;
    // Order: set the option, persist it, prefill pressures from the new profile, then rerun
    // modules.
    store(calc, PAIS_KEY, codigo);
    cxPrefillPresion(calc);
    cxRefrescarPais(calc);
}

void cxSetBomba(Calculadora& calc, bool on)
{
    calc.paisOpciones.bomba = on;
    store(calc, BOMBA_KEY, on ? "1" : "0");
    cxPrefillPresion(calc);
    cxRefrescarPais(calc);
}

void cxSetFlux(Calculadora& calc, bool on)
{
    calc.paisOpciones.flux = on;
    store(calc, FLUX_KEY, on ? "1" : "0");
    cxPrefillPresion(calc);
    cxRefrescarPais(calc);
}

void cxSetTipol(Calculadora& calc, int a)
{
    // Values outside 1 to 4 become 1. The pressures are not prefilled here, because `cxPresionMin`
    // does not read `tipol`.
    calc.paisOpciones.tipol = a >= 1 && a <= 4 ? a : 1;
    store(calc, TIPOL_KEY, std::to_string(calc.paisOpciones.tipol));
    cxRefrescarPais(calc);
}

void cxLeerPais(Calculadora& calc)
{
    SettingsStore* s = calc.services().settings;
    // Fills the base table before the settings check, so a profile table exists even without
    // settings.
    if (calc.normasPais.empty())
        calc.normasPais = CX_NORMAS_PAIS_BASE();
    if (!s)
        return;
    calc.paisOpciones.codigo = trim(s->get(PAIS_KEY).value_or(""));
    calc.paisOpciones.bomba = s->get(BOMBA_KEY).value_or("0") == "1";
    calc.paisOpciones.flux = s->get(FLUX_KEY).value_or("0") == "1";
    // Anything that is not a whole number from 1 to 4 counts as 1.
    const std::string t = trim(s->get(TIPOL_KEY).value_or("1"));
    // Only a single digit from 1 to 4 is kept: "3" gives 3, while "12" or "0" give 1.
    const int a = t.size() == 1 && t[0] >= '1' && t[0] <= '4' ? t[0] - '0' : 1;
    calc.paisOpciones.tipol = a;
}

// One override checked whole before any of it is applied.
static bool overrideValid(const Json& o)
{
    if (!o.is_object())
        return false;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "nombre" || k == "bandera" || k == "demanda" || k == "norma") {
            if (!v.is_string())
                return false;
            if (k == "demanda") {
                const std::string d = v.get<std::string>();
                if (d != "" && d != "chile" && d != "hunter" && d != "simult" && d != "argentina")
                    return false;
            }
        } else if (k == "validado") {
            if (!v.is_boolean())
                return false;
        } else if (k == "vmin" || k == "vmax" || k == "vmaxRed" || k == "pmin" || k == "pminBomba" || k == "pminFlux"
            || k == "pini") {
            // Null is accepted and later clears the limit. Otherwise the value must be a finite
            // number, zero or more.
            if (!v.is_null() && (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0))
                return false;
        } else {
            return false;  // unknown field: the platform speaks another version; keep ours
        }
    }
    return true;
}

static void applyOverride(PerfilPais& p, const Json& o)
{
    // Only keys present in the override change the profile; the types were already checked by
    // `overrideValid`.
    auto num = [&o](const char* k, std::optional<double>& field) {
        if (auto it = o.find(k); it != o.end())
            field = it->is_null() ? std::nullopt : std::optional<double>(it->get<double>());
    };
    auto text = [&o](const char* k, std::string& field) {
        if (auto it = o.find(k); it != o.end())
            field = it->get<std::string>();
    };
    text("nombre", p.nombre);
    text("bandera", p.bandera);
    text("demanda", p.demanda);
    // "chile" is stored as empty, the same way the base table expresses that method.
    if (p.demanda == "chile")
        p.demanda.clear();
    text("norma", p.norma);
    if (auto it = o.find("validado"); it != o.end())
        p.validado = it->get<bool>();
    num("vmin", p.vmin);
    num("vmax", p.vmax);
    num("vmaxRed", p.vmaxRed);
    num("pmin", p.pmin);
    num("pminBomba", p.pminBomba);
    num("pminFlux", p.pminFlux);
    num("pini", p.pini);
}

int cxAplicarNormasRemotas(Calculadora& calc, const Json& paises)
{
    if (!paises.is_object())
        return 0;
    if (calc.normasPais.empty())
        calc.normasPais = CX_NORMAS_PAIS_BASE();
    int applied = 0;
    // Each country is validated and applied on its own; a bad entry is logged and the rest still
    // apply.
    for (auto it = paises.begin(); it != paises.end(); ++it) {
        const std::string code = trim(it.key());
        if (code.empty() || !overrideValid(it.value())) {
            calc.log("Perfil normativo remoto ignorado: " + code);
            continue;
        }
        PerfilPais* existing = nullptr;
        // Matches by code; if codes repeat, the last match is the one changed.
        for (PerfilPais& p : calc.normasPais)
            if (p.codigo == code)
                existing = &p;
        if (existing) {
            applyOverride(*existing, it.value());
        } else {
            // A new country must bring what every check needs.
            PerfilPais p;
            p.codigo = code;
            applyOverride(p, it.value());
            // A new country must bring a name and pmin, or it is logged and dropped.
            if (p.nombre.empty() || !p.pmin) {
                calc.log("Perfil normativo remoto incompleto ignorado: " + code);
                continue;
            }
            calc.normasPais.push_back(p);
        }
        ++applied;
    }
    // Prefill and refresh run once, after all entries, and only if something was applied.
    if (applied > 0) {
        cxPrefillPresion(calc);
        cxRefrescarPais(calc);
    }
    return applied;
}

Level cxSemLevel(std::optional<double> val, std::optional<double> min, std::optional<double> max, double warnFrac)
{
    // A missing or non-finite value is not graded.
    if (!val || !std::isfinite(*val))
        return Level::None;
    if ((min && *val < *min) || (max && *val > *max))
        return Level::Red;
    // The warning band is `warnFrac` of the span. With min 0.6, max 2.0 and 0.1 the band is 0.14:
    // 1.9 is Amber, 2.1 Red and 1.0 Green. With only a max, the span is the max; with only a min,
    // it is 1.
    double span = 1;
    if (min && max)
        span = *max - *min;
    else if (max)
        span = *max;
    const double w = std::fabs(span) * warnFrac;
    if ((min && *val < *min + w) || (max && *val > *max - w))
        return Level::Amber;
    return Level::Green;
}

void cxSem(Calculadora& calc, const std::string& valId, Level level, const std::string& tooltip)
{
    // Sets both the field's level and its tooltip.
    calc.fields().setLevel(valId, level);
    calc.fields().setTooltip(valId, tooltip);
}

}  // namespace cx
