#include "state.h"

namespace cx {

double getC(const std::string& familia)
{
    if (familia == "ppr") return 145;
    if (familia == "pvc") return 150;
    if (familia == "cu") return 130;
    if (familia == "hdpe") return 150;
    if (familia == "acero") return 120;
    return 150;
}

const std::vector<Material>& MATERIALES_BASE()
{
    // Inner diameters of the commercial series: PPR PN-20, PVC Tipo 10, copper type L,
    // HDPE PE100 and galvanised steel.
    static const std::vector<Material> base = [] {
        struct Row { const char* fam; const char* label; double dint; };
        static const Row rows[] = {
            {"ppr", "PPR 20mm", 16.2}, {"ppr", "PPR 25mm", 20.4}, {"ppr", "PPR 32mm", 26.2},
            {"ppr", "PPR 40mm", 32.6}, {"ppr", "PPR 50mm", 40.8}, {"ppr", "PPR 60mm", 48.4},
            {"ppr", "PPR 75mm", 61.4}, {"ppr", "PPR 90mm", 73.6}, {"ppr", "PPR 110mm", 90.0},
            {"pvc", "PVC T10 25mm (3/4\")", 22.0}, {"pvc", "PVC T10 32mm (1\")", 28.4},
            {"pvc", "PVC T10 40mm (1¼\")", 36.0}, {"pvc", "PVC T10 50mm (1½\")", 45.2},
            {"pvc", "PVC T10 63mm (2\")", 57.0}, {"pvc", "PVC T10 75mm (2½\")", 67.8},
            {"pvc", "PVC T10 90mm (3\")", 81.4}, {"pvc", "PVC T10 110mm (4\")", 99.4},
            {"pvc", "PVC T10 125mm (4½\")", 113.0}, {"pvc", "PVC T10 140mm (5\")", 126.6},
            {"pvc", "PVC T10 160mm (6\")", 144.6}, {"pvc", "PVC T10 200mm (8\")", 180.8},
            {"pvc", "PVC T10 250mm (10\")", 226.0}, {"pvc", "PVC T10 315mm (12\")", 285.0},
            {"cu", "Cobre cu13 (1/2\")", 14.46}, {"cu", "Cobre cu19 (3/4\")", 20.6},
            {"cu", "Cobre cu25 (1\")", 26.8}, {"cu", "Cobre cu32 (1¼\")", 32.78},
            {"cu", "Cobre cu38 (1½\")", 38.8}, {"cu", "Cobre cu50 (2\")", 51.04},
            {"cu", "Cobre cu63 (2½\")", 63.38}, {"cu", "Cobre cu83 (3\")", 75.72},
            {"cu", "Cobre cu100 (4\")", 99.96}, {"cu", "Cobre cu125 (5\")", 124.64},
            {"hdpe", "HDPE 20mm", 15.4}, {"hdpe", "HDPE 25mm", 20.4}, {"hdpe", "HDPE 32mm", 27.4},
            {"hdpe", "HDPE 40mm", 35.2}, {"hdpe", "HDPE 50mm", 44.0}, {"hdpe", "HDPE 63mm", 55.4},
            {"hdpe", "HDPE 75mm", 66.0},
            {"acero", "Acero galv. 1/2\"", 15.8}, {"acero", "Acero galv. 3/4\"", 21.6},
            {"acero", "Acero galv. 1\"", 27.3}, {"acero", "Acero galv. 1¼\"", 35.9},
            {"acero", "Acero galv. 1½\"", 41.2}, {"acero", "Acero galv. 2\"", 52.7},
        };
        std::vector<Material> out;
        for (const Row& r : rows)
            out.push_back({r.label, r.fam, r.dint, getC(r.fam), std::nullopt, false, false});
        return out;
    }();
    return base;
}

} // namespace cx
