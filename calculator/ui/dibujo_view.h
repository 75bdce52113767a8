#pragma once
// A diagram overlay's drawing: the module's SVG scheme on a light drawing sheet, the same in both
// themes, so its colours read as drawn and match the DXF export. The drawing keeps its
// proportions inside whatever height it is given.
#include <QSvgRenderer>
#include <QWidget>
#include <string>

namespace cx::ui {

class DibujoView : public QWidget {
public:
    explicit DibujoView(QWidget* parent = nullptr);
    void setDibujo(const std::string& svg);
    // The height the drawing takes at a width when nothing limits it.
    int alturaNatural(int ancho) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_renderer;
};

}  // namespace cx::ui
