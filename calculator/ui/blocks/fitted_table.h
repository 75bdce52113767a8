#pragma once
// A table as tall as its rows (the panel scrolls, not the table), for short fixed tables.
#include <QTableWidget>

namespace cx::ui {

class TablaAjustada : public QTableWidget {
    Q_OBJECT
public:
    explicit TablaAjustada(QWidget* parent = nullptr);
    void ajustarAltura();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// A read-only cell.
QTableWidgetItem* celdaFija(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

}  // namespace cx::ui
