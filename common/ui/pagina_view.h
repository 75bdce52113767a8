#pragma once
// A document on screen as it prints: white pages (the size its page layout gives) on a grey
// backdrop, one under the other, at a zoom that scales the whole page (text, tables and pictures
// alike), whatever the theme. The calculator's reports and the organizer's projects report show in it.
#include <QWidget>

class QTextDocument;

namespace cx::ui {

class PaginaView : public QWidget {
public:
    explicit PaginaView(QWidget* parent = nullptr);

    // The document to show (not owned; it must outlive the view or be replaced first).
    void setDocumento(QTextDocument* doc, QMarginsF margenesPx);
    QTextDocument* documento() const { return m_doc; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    int paginas() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF paginaPx() const;  // a whole page, margins included, unzoomed

    QTextDocument* m_doc = nullptr;
    QMarginsF m_margenes;
    double m_zoom = 1.0;
};

}  // namespace cx::ui
