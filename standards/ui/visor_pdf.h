#pragma once
// The built-in viewer: a panel over the window (a click outside it closes it) that shows one
// page at a time at a zoom, opening at the page of the search's first hit with the hits marked.
#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPolygonF>
#include <QWidget>
#include <memory>

#include "motor_pdf.h"
#include "normas_screen.h"

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QScrollArea;
class QFrame;

namespace cx::normas {

class VisorPdf : public QWidget {
    Q_OBJECT
public:
    // `ventana`: the top-level window it covers; `consulta`: the search text whose hits it marks.
    VisorPdf(QWidget* ventana, const Norma& norma, const QString& consulta, const ServiciosNormas& servicios);
    ~VisorPdf() override;

    // Shows it and loads the PDF (its address, else its file).
    void abrir();
    // Shows it with a document already in memory (an attachment kept by the program).
    void abrirBytes(const QByteArray& bytes);
    // Opens a document from its bytes (what the loading does once it has them).
    bool cargarBytes(const QByteArray& bytes);

    int pagina() const { return m_pagina + 1; }
    int paginas() const;
    double escala() const { return m_escala; }
    void irA(int pagina);  // 1-based, kept within the document
    void alejar();
    void acercar();
    // Hits of the search on a page (0-based), as the page's areas in points.
    const QList<QPolygonF>& marcas(int pagina) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colocar();
    void fallar();
    void dibujar();
    void actualizarControles();
    int buscarPrimeraPagina();
    void abrirExterno();

    Norma m_norma;
    QString m_consulta;
    ServiciosNormas m_s;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<MotorPdf> m_motor;
    QString m_errorMotor;
    QNetworkAccessManager* m_red = nullptr;
    QHash<int, QList<QPolygonF>> m_marcas;
    int m_pagina = 0;
    double m_escala;
    quint64 m_pedido = 0;
    bool m_listo = false;

    QFrame* m_panel = nullptr;
    QLabel* m_estado = nullptr;
    QPushButton* m_externo = nullptr;
    QScrollArea* m_area = nullptr;
    QLabel* m_imagen = nullptr;
    QPushButton* m_anterior = nullptr;
    QPushButton* m_siguiente = nullptr;
    QLabel* m_indicador = nullptr;
    QPushButton* m_alejar = nullptr;
    QPushButton* m_acercar = nullptr;
    QLabel* m_zoom = nullptr;
};

}  // namespace cx::normas
