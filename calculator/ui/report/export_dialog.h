#pragma once
// "🖨️ ¿Qué informes incluir?": which modules a complete export carries. The choice lives only
// for the export it starts; the dialog opens again with every module ticked.
#include <QDialog>
#include <vector>

#include "calculator/core/calculadora.h"

class QCheckBox;
class QLabel;

namespace cx::ui {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    ExportDialog(Calculadora& calc, const std::string& formato, QWidget* parent);

    std::vector<QCheckBox*> casillas() const { return m_casillas; }
    // "Exportar": refuses an empty choice; otherwise closes and runs the export.
    void exportar();

private:
    Calculadora& m_calc;
    std::string m_formato;
    std::vector<QCheckBox*> m_casillas;
    std::vector<std::string> m_claves;
    QLabel* m_aviso = nullptr;
};

}  // namespace cx::ui
