#pragma once
// Widgets of the message, legend and reference-table blocks.
#include <QFrame>
#include <string>

#include "calculator/core/blocks/message.h"
#include "calculator/core/calculadora.h"

class QLabel;

namespace cx::ui {

// A message written by a module: coloured by its level, some words bold, an optional title over
// it and a note under it. Hidden while its field is hidden or empty.
class MensajeBox : public QFrame {
    Q_OBJECT
public:
    MensajeBox(Calculadora& calc, const MessageBlock& block, QWidget* parent = nullptr);
    ~MensajeBox() override;

private:
    void refrescar();
    Calculadora& m_calc;
    std::string m_id;
    QLabel* m_texto = nullptr;
    int m_token = 0;
};

// A text with some fragments bold (one per line of `enfasis`): every piece escaped, so nothing
// in it is read as markup.
QString conEnfasis(const std::string& texto, const std::string& enfasis);

QWidget* leyendaNiveles(QWidget* parent);
QWidget* tablaReferencia(const RefTableBlock& ref, QWidget* parent);

}  // namespace cx::ui
