/*
 * Runs a modal dialog that lists the report modules offered for the calculation as checkboxes, all
 * checked at first. The checkboxes in m_casillas and the keys in m_claves are filled in the same
 * order, so index i pairs a box with its key. On Export the unchecked keys become the exclusion
 * set passed to the exporter chosen by the format string, and an empty selection shows a warning
 * instead.
 */
#include "export_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculator/modules/tools/exportar_excel.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/tools/word_exportar.h"
#include "common/ui/widgets.h"

namespace cx::ui {

ExportDialog::ExportDialog(Calculadora& calc, const std::string& formato, QWidget* parent)
    : QDialog(parent), m_calc(calc), m_formato(formato)
{
    setObjectName("cxExportDialog");
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    // Any format other than "excel" or "word" is treated as PDF, both here and in exportar.
    const char* nombre = formato == "excel" ? "Excel completo" : formato == "word" ? "Word completo" : "PDF completo";
    setWindowTitle(QString::fromUtf8("🖨️ ¿Qué informes incluir? · ") + QString::fromUtf8(nombre));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto* texto = plainLabel("Marque solo los cálculos que realizó. Se exportarán únicamente esos.", "cxHint", this);
    texto->setWordWrap(true);
    layout->addWidget(texto);

    auto* atajos = new QHBoxLayout();
    auto* todos = button("Marcar todos", this);
    todos->setObjectName("cxMarcarTodos");
    auto* ninguno = button("Ninguno", this);
    ninguno->setObjectName("cxMarcarNinguno");
    atajos->addWidget(todos);
    atajos->addWidget(ninguno);
    atajos->addStretch(1);
    layout->addLayout(atajos);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    int i = 0;
    for (const report::ModuloInforme& m : reporte::modulosSeleccionables(calc)) {
        auto* c = new QCheckBox(QString::fromUtf8(m.seleccion), this);
        c->setObjectName(QString::fromLatin1("sel-") + QString::fromLatin1(m.clave));
        c->setChecked(true);
        // Two columns filled row by row: with five modules, items 0–1 go in row 0, 2–3 in row 1
        // and 4 in row 2.
        grid->addWidget(c, i / 2, i % 2);
        m_casillas.push_back(c);
        m_claves.emplace_back(m.clave);
        ++i;
    }
    layout->addLayout(grid);
    connect(todos, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : m_casillas)
            c->setChecked(true);
    });
    connect(ninguno, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : m_casillas)
            c->setChecked(false);
    });

    // Hidden until an export is attempted with no box checked.
    m_aviso = plainLabel("", "cxError", this);
    m_aviso->hide();
    layout->addWidget(m_aviso);

    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    auto* cancelar = button("Cancelar", this);
    cancelar->setObjectName("cxExportCancelar");
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* exportarB = button("Exportar", this, true);
    exportarB->setObjectName("cxExportAceptar");
    exportarB->setDefault(true);
    connect(exportarB, &QPushButton::clicked, this, &ExportDialog::exportar);
    pie->addWidget(cancelar);
    pie->addWidget(exportarB);
    layout->addLayout(pie);
}

void ExportDialog::exportar()
{
    report::Exclusion excluidas;
    bool alguno = false;
    // Relies on the two vectors sharing their index. Only unchecked keys are collected, so the
    // exporters receive what to leave out.
    for (std::size_t i = 0; i < m_casillas.size(); ++i) {
        if (m_casillas[i]->isChecked())
            alguno = true;
        else
            excluidas.insert(m_claves[i]);
    }
    // The dialog stays open with the warning, so the user can check a box and try again.
    if (!alguno) {
        m_aviso->setText("⚠ Seleccione al menos un informe.");
        m_aviso->show();
        return;
    }
    // The dialog is accepted before the export runs, so it closes first. Members are still read
    // after this call.
    accept();
    if (m_formato == "excel")
        m_calc.guard("reporte", [&] { reporte::exportAllXLSX(m_calc, excluidas); });
    else if (m_formato == "word")
        m_calc.guard("exportModuleWord",
            [this, &excluidas] { reporte::exportModuleWord(m_calc, report::CLAVE_TODO, excluidas); });
    else
        reporte::exportModulePDF(m_calc, report::CLAVE_TODO, excluidas);
}

}  // namespace cx::ui
