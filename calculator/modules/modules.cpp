/*
 * Assembles the list of module declarations the Calculadora is built from. buildModules walks the
 * registry's MODULES() list in order and starts each entry from its module's constructor when one
 * is mapped to its key. It then copies the registry's key, category, texts, tutorial page and
 * heading card over it. A module whose available flag is false ends with a single notice block
 * instead of its own blocks. makeCalculadora passes that list, with the services, straight to the
 * Calculadora.
 */
#include "modules.h"

#include <functional>
#include <map>

#include "calculator/core/registry.h"
#include "hot_water/acs.h"
#include "hot_water/solar.h"
#include "public_networks/alcant.h"
#include "public_networks/redap.h"
#include "rainwater/alluvias.h"
#include "safety/cubicacion.h"
#include "safety/nch2485.h"
#include "safety/rci.h"
#include "tools/presupuesto.h"
#include "tools/checklist.h"
#include "tools/reporte.h"
#include "wastewater/fosa.h"
#include "wastewater/humedal.h"
#include "wastewater/peas.h"
#include "wastewater/ueh.h"
#include "water_supply/arranque.h"
#include "water_supply/bomba.h"
#include "water_supply/cinetico.h"
#include "water_supply/estanque.h"
#include "water_supply/gastos.h"
#include "water_supply/medidor.h"
#include "water_supply/perdidas.h"

namespace cx {

std::vector<ModuleDecl> buildModules()
{
    // Constructors keyed by registry key. Each is called only when the registry lists that key, so
    // a key here that the registry lacks is never built.
    const std::map<std::string, std::function<ModuleDecl()>> built = {
        {"gastos", gastos::gastosModule},
        {"medidor", medidor::medidorModule},
        {"arranque", arranque::arranqueModule},
        {"bomba", bomba::bombaModule},
        {"estanque", estanque::estanqueModule},
        {"acs", acs::acsModule},
        {"solar", solar::solarModule},
        {"perdidas", perdidas::perdidasModule},
        {"cinetico", cinetico::cineticoModule},
        {"ueh", ueh::uehModule},
        {"fosa", fosa::fosaModule},
        {"humedal", humedal::humedalModule},
        {"alluvias", alluvias::alluviasModule},
        {"peas", peas::peasModule},
        {"rci", rci::rciModule},
        {"nch2485", nch2485::nch2485Module},
        {"cubicacion", cubicacion::cubicacionModule},
        {"presupuesto", presupuesto::presupuestoModule},
        {"reporte", reporte::reporteModule},
        {"redap", redap::redapModule},
        {"alcant", alcant::alcantModule},
        {"checklist", checklist::checklistModule},
    };
    std::vector<ModuleDecl> out;
    for (const ModuleInfo& info : MODULES()) {
        ModuleDecl m;
        // A registry key with no constructor keeps a default-constructed ModuleDecl.
        if (auto it = built.find(info.key); it != built.end())
            m = it->second();
        // Registry metadata is written after construction, so it overrides any of these fields a
        // constructor set.
        m.key = info.key;
        m.category = info.category;
        m.navText = info.navText;
        m.panelTitle = info.panelTitle;
        m.shortName = MOD_NAMES(info.key);
        m.tutorialPage = info.tutorialPage;
        m.headingCard = info.headingCard;
        // Every block the module declared is discarded, leaving only the notice.
        if (!m.available) {
            BlockDecl notice;
            notice.kind = BlockDecl::Kind::Notice;
            notice.title = "Este módulo no está disponible en esta versión de Caudalix.";
            notice.hint = "Llegará en una próxima actualización; los demás módulos funcionan con normalidad.";
            m.blocks = {notice};
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::unique_ptr<Calculadora> makeCalculadora(const Services& services)
{
    return std::make_unique<Calculadora>(services, buildModules());
}

}  // namespace cx
