/*
 * Builds the calculator's country bar and keeps it in step with the calculator's country profile
 * and options. The constructor lays out one row: a read-only indicator for desktop mode, a country
 * choice for the other mode, the pump and flush-valve checkboxes, and the typology choice. Under
 * that row sits a warning strip. A user action goes through m_calc.guard to the matching cx
 * setter, and the widgets are redrawn only in refresh. refresh runs on the calculator's "pais"
 * topic and from setDesktopMode, and the subscription token is released in the destructor.
 */
#include "country_bar.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "calculator/core/links.h"
#include "common/ui/symbols.h"
#include "common/ui/widgets.h"

namespace cx::ui {

namespace {

// Entry i is the label for a = i + 1. The constructor's loop indexes this array as a - 1 for a
// from 1 to 4, so the array must keep four entries.
const char* const TIPOLOGIAS[] = {
    "a=1 · Vivienda individual",
    "a=2 · Multifamiliar / oficina pública",
    "a=3 · Edificios públicos / salud",
    "a=4 · Comercial / terminales",
};

// Returns a margin-free sub-row and hands back its layout through the reference. The caller fills
// that layout and can later hide the whole part with one call.
QWidget* part(QWidget* parent, QHBoxLayout*& layout)
{
    auto* w = new QWidget(parent);
    layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return w;
}

}  // namespace

CountryBar::CountryBar(Calculadora& calc, QWidget* parent) : QFrame(parent), m_calc(calc)
{
    setObjectName("cxPaisBar");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* rowWidget = new QWidget(this);
    rowWidget->setObjectName("cxPaisRow");
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(20, 7, 20, 7);
    row->setSpacing(18);

    QHBoxLayout* l = nullptr;
    m_desktopPart = part(rowWidget, l);
    l->addWidget(plainLabel("🌎 Normativa:", "cxPaisLabel", m_desktopPart));
    m_indicator = plainLabel("", "cxPaisIndicator", m_desktopPart);
    m_indicator->setToolTip("Normativa del país del proyecto");
    l->addWidget(m_indicator);
    row->addWidget(m_desktopPart);

    m_choicePart = part(rowWidget, l);
    l->addWidget(plainLabel("🌎 Normativa del proyecto:", "cxPaisLabel", m_choicePart));
    m_choice = new SymbolComboBox(m_choicePart);
    m_choice->setObjectName("cx-pais");
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Qt emits activated only when the user picks an item, not on the setCurrentIndex in refresh.
    // Each item's data holds the country code that is passed to cxSetPais.
    connect(m_choice, &QComboBox::activated, this, [this](int i) {
        const std::string code = m_choice->itemData(i).toString().toStdString();
        m_calc.guard("país", [&] { cxSetPais(m_calc, code); });
    });
    l->addWidget(m_choice);
    m_norma = plainLabel("", "cxPaisNorma", m_choicePart);
    l->addWidget(m_norma);
    row->addWidget(m_choicePart);

    m_bomba = new QCheckBox("🔧 con bomba", rowWidget);
    m_bomba->setObjectName("cx-bomba");
    m_bomba->setToolTip("Sube la presión mínima requerida en el artefacto más desfavorable (ej. Chile: de 4 a 7 mca)");
    m_bomba->setCursor(Qt::PointingHandCursor);
    // clicked, unlike toggled, is not emitted by the setChecked calls in refresh, so a redraw does
    // not set the option again.
    connect(m_bomba, &QCheckBox::clicked, this,
        [this](bool on) { m_calc.guard("con bomba", [&] { cxSetBomba(m_calc, on); }); });
    row->addWidget(m_bomba);

    m_flux = new QCheckBox("🚽 fluxómetro", rowWidget);
    m_flux->setObjectName("cx-flux");
    m_flux->setToolTip("El artefacto más desfavorable es un inodoro con fluxómetro / válvula de descarga "
                       "(exige más presión)");
    m_flux->setCursor(Qt::PointingHandCursor);
    connect(m_flux, &QCheckBox::clicked, this,
        [this](bool on) { m_calc.guard("fluxómetro", [&] { cxSetFlux(m_calc, on); }); });
    row->addWidget(m_flux);

    m_tipolPart = part(rowWidget, l);
    l->addWidget(plainLabel("🏢 Tipología:", "cxPaisLabel", m_tipolPart));
    m_tipol = new SymbolComboBox(m_tipolPart);
    m_tipol->setObjectName("cx-tipol");
    m_tipol->setToolTip("Coeficiente de mayoración a (ENOHSA §2.9.2.3) según el tipo de edificio");
    // Each item's data is a itself, from 1 to 4, which is the value refresh looks up with
    // findData.
    for (int a = 1; a <= 4; ++a)
        m_tipol->addItem(QString::fromUtf8(TIPOLOGIAS[a - 1]), a);
    connect(m_tipol, &QComboBox::activated, this, [this](int i) {
        const int a = m_tipol->itemData(i).toInt();
        m_calc.guard("tipología", [&] { cxSetTipol(m_calc, a); });
    });
    l->addWidget(m_tipol);
    row->addWidget(m_tipolPart);
    row->addStretch(1);
    column->addWidget(rowWidget);

    m_warning = new QFrame(this);
    m_warning->setObjectName("cxPaisWarn");
    auto* wl = new QHBoxLayout(m_warning);
    wl->setContentsMargins(20, 6, 20, 6);
    // A fixed text of ours with its emphasis; nothing from outside goes into it.
    auto* text = new QLabel("⚠ Los umbrales de esta normativa son un <b>borrador por validar</b>. "
                            "Verifícalos con la norma oficial antes de usarlos en un proyecto real.",
        m_warning);
    text->setObjectName("cxPaisWarnText");
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    wl->addWidget(text, 1);
    column->addWidget(m_warning);

    // Topics other than "pais" are ignored. The token is kept so the destructor can unsubscribe.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == topics::PAIS)
            refresh();
    });
    // Besides picking which part shows, this makes the first call to refresh.
    setDesktopMode(calc.desktop());
}

CountryBar::~CountryBar()
{
    // Drops the subscription whose callback captures this.
    m_calc.unsubscribe(m_token);
}

void CountryBar::setDesktopMode(bool desktop)
{
    m_desktop = desktop;
    m_desktopPart->setVisible(desktop);
    // Exactly one of the indicator and the choice is visible at a time.
    m_choicePart->setVisible(!desktop);
    refresh();
}

void CountryBar::rebuildChoice()
{
    // Blocks the signals that clear and addItem would otherwise emit for each change of the
    // current index.
    const QSignalBlocker block(m_choice);
    m_choice->clear();
    // When the calculator holds no country table, the list falls back to CX_NORMAS_PAIS_BASE().
    const auto& table = m_calc.normasPais.empty() ? CX_NORMAS_PAIS_BASE() : m_calc.normasPais;
    for (const PerfilPais& p : table) {
        QString text = qs(p.bandera + " " + p.nombre);
        if (!p.validado)
            text += " (por validar)";
        m_choice->addItem(text, qs(p.codigo));
    }
}

void CountryBar::refresh()
{
    const PerfilPais& p = cxPerfil(m_calc);
    m_indicator->setText(qs(p.bandera + " " + p.nombre + " · " + p.norma));
    m_norma->setText(qs("· " + p.norma));
    // The list is rebuilt on every refresh, so a change to normasPais shows up on the next "pais"
    // topic.
    rebuildChoice();
    {
        const QSignalBlocker block(m_choice);
        // findData returns -1 for a code that is not listed, and max turns that into 0, the first
        // item.
        m_choice->setCurrentIndex(std::max(0, m_choice->findData(qs(p.codigo))));
    }
    // The draft-thresholds warning shows only while the active profile is not validated.
    m_warning->setVisible(!p.validado);
    m_bomba->setChecked(m_calc.paisOpciones.bomba);
    m_flux->setChecked(m_calc.paisOpciones.flux);
    // The typology applies only to the "argentina" demand method and is hidden otherwise.
    m_tipolPart->setVisible(cxDemandaMetodo(m_calc) == "argentina");
    {
        const QSignalBlocker block(m_tipol);
        // Same clamp as above: a tipol outside 1 to 4 selects item 0, the a=1 entry.
        m_tipol->setCurrentIndex(std::max(0, m_tipol->findData(m_calc.paisOpciones.tipol)));
    }
}

}  // namespace cx::ui
