// The widgets files that register custom widget kinds, one line each.
#include "calculator/ui/blocks/widget_kinds.h"
#include "calculator/ui/rainwater/alluvias_chart.h"
#include "calculator/ui/report/report_widgets.h"
#include "calculator/ui/tools/presupuesto_widgets.h"
#include "calculator/ui/tools/checklist_widgets.h"
#include "calculator/ui/wastewater/peas_widgets.h"
#include "calculator/ui/wastewater/ptas_widgets.h"
#include "calculator/ui/water_supply/equipos_widgets.h"
#include "calculator/ui/water_supply/gastos_widgets.h"
#include "calculator/ui/water_supply/tramos_widgets.h"

namespace cx::ui {

void registerWidgetAreas()
{
    // The lambda runs once, on the first call, to initialise a function-local static, and C++
    // makes that initialisation thread-safe. Each later call finds it done and does nothing, so
    // every widget kind is registered exactly once, in the order below.
    static const bool done = [] {
        registerGastosWidgets();
        registerTramosWidgets();
        registerEquiposWidgets();
        registerReportWidgets();
        registerPtasWidgets();
        registerAlluviasWidgets();
        registerPeasWidgets();
        registerPresupuestoWidgets();
        registerChecklistWidgets();
        return true;
    }();
    (void)done;
}

}  // namespace cx::ui
