#pragma once
// The document checklist's panel: template pills, expiry banner, storage line, progress, filters
// and one card per document. It draws what the module's store holds and forwards every click to
// the module's handlers; it keeps nothing of its own but the widgets.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "calculator/core/calculadora.h"

class QLabel;
class QVBoxLayout;

namespace cx::ui {

class ChkBarra;

// Registers the checklist's widget kind.
void registerChecklistWidgets();

// The PDF file chooser of "📎 Adjuntar PDF" (a path, empty when cancelled); tests replace it, an
// empty function puts the system dialog back.
using ElegirPdf = std::function<QString()>;
void setElegirPdf(ElegirPdf elegir);

class ChecklistPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChecklistPanel(Calculadora& calc, QWidget* parent = nullptr);
    ~ChecklistPanel() override;

    // Draws everything again now (the module's notifications do it on the next turn).
    void redibujar();

protected:
    void changeEvent(QEvent* event) override;

private:
    void pedirRedibujo();
    void actualizarUso();
    QWidget* tarjetaDocumento(const std::string& id, int posicion, QWidget* padre);
    void adjuntar(const std::string& id);
    void verPdf(const std::string& id);

    Calculadora& m_calc;
    int m_token = 0;
    bool m_pendiente = false;
    std::string m_claveDibujada;  // the checklist and the day last drawn (see TOPIC_ENTRADA)
    std::string m_diaDibujado;
    QWidget* m_pildoras = nullptr;
    QLabel* m_banner = nullptr;
    QLabel* m_uso = nullptr;
    QLabel* m_avance = nullptr;
    ChkBarra* m_barra = nullptr;
    QWidget* m_filtros = nullptr;
    QVBoxLayout* m_cuerpoLayout = nullptr;
    QWidget* m_tarjetas = nullptr;
};

}  // namespace cx::ui
