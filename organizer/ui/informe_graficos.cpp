/*
 * Paints the report's charts with QPainter into white RGB32 images whose device pixel ratio is the
 * requested density, and encodes them as base64 PNG for the Word document. pintarAnillo,
 * pintarCurva and pintarPista draw in the logical coordinates of the geometry they receive;
 * imagenAnillo, imagenCurva and imagenPista wrap each one in a canvas of the right size.
 * imagenesWord builds the Word set at density 1 with the Word styling and keeps only the logo's
 * pixel size.
 */
#include "informe_graficos.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace cx::organizer {

namespace {

// Fixed colours, independent of the theme, since every picture is painted on white.
const QColor AZUL_PLAN("#1565c0"), VERDE_REAL("#0d7a3a"), HOY("#00a6c4"), FONDO_ANILLO("#eef1f5");
const QColor REJILLA("#dde3ea"), EJE("#94a3b8"), ROTULO("#64748b"), TEXTO("#1e293b");

QFont fuente(double px, bool negrita = false)
{
    QFont f(QStringLiteral("Barlow"));
    // Pixel sizes are rounded and held at 1 or more, so a text scaled down by a small factor never
    // asks for a zero-size font.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(negrita);
    return f;
}

QImage lienzo(double ancho, double alto, double escala)
{
    // The pixel size is the logical size times the density, rounded up: 180 × 180 at density 3
    // gives 540 × 540, and the same device pixel ratio lets painters keep using logical
    // coordinates.
    QImage img(QSize(int(std::ceil(ancho * escala)), int(std::ceil(alto * escala))), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDevicePixelRatio(escala);
    return img;
}

}  // namespace

void pintarAnillo(QPainter& p, const GeometriaAnillo& g, const Estadisticas& e, bool word)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circulo(g.centro - g.radio, g.centro - g.radio, 2 * g.radio, 2 * g.radio);
    p.setBrush(Qt::NoBrush);
    // The pale full ring is laid first as the background; flat caps keep each state arc's ends
    // square, so neighbouring arcs meet without overlapping.
    p.setPen(QPen(FONDO_ANILLO, g.grosor, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(circulo);
    // From the top, clockwise: Qt counts sixteenths of a degree anticlockwise from three o'clock.
    for (const Arco& a : arcosAnillo(e)) {
        p.setPen(QPen(QColor(ESTADOS[a.estado].color), g.grosor, Qt::SolidLine, Qt::FlatCap));
        // inicio and largo are fractions of a turn: inicio 0.25 and largo 0.5 start at (90 −
        // 90)·16 = 0, three o'clock, and span −2880, half a turn clockwise. An arc of a whole turn
        // is drawn as a full ellipse.
        if (a.largo >= 1)
            p.drawEllipse(circulo);
        else
            p.drawArc(circulo, int(std::lround((90 - a.inicio * 360) * 16)), int(std::lround(-a.largo * 360 * 16)));
    }
    const double k = g.lado / 180.0;  // the metrics ring's 180 is the measure of the texts
    p.setPen(TEXTO);
    p.setFont(fuente(30 * k, true));
    // The total and the word under it are centred across the whole square around the centre line;
    // the Word picture uses the smaller 12 px word.
    p.drawText(QRectF(0, g.centro - 32 * k, g.lado, 40 * k), Qt::AlignCenter, QString::number(e.total));
    p.setPen(ROTULO);
    p.setFont(fuente((word ? 12 : 14) * k));
    p.drawText(QRectF(0, g.centro + 6 * k, g.lado, 20 * k), Qt::AlignCenter, palabraProyectos(e.total));
}

void pintarCurva(QPainter& p, const GeometriaCurva& g, const CurvaS& c, const std::vector<MarcaMes>& meses, bool word)
{
    // Without points, or with a span that does not advance, the canvas is left blank.
    if (c.puntos.empty() || c.fin <= c.inicio)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(fuente(11));
    // A thin line at each first of a month, labelled under the plot.
    for (const MarcaMes& m : meses) {
        const double x = g.x(c, m.t);
        p.setPen(QPen(REJILLA, 1, Qt::DotLine));
        p.drawLine(QPointF(x, g.arriba), QPointF(x, g.arriba + g.alto));
        // Centred on its line, but kept within the plot at either end (clear of the "0%").
        const double izq = std::clamp(x - 30, g.izq, g.izq + g.ancho - 60);
        p.setPen(ROTULO);
        // The label box is 60 wide: with izq 40 and ancho 600, a mark at x 50 would start at 20
        // and is pushed to 40; one at x 630 would start at 600 and is pulled back to 580.
        p.drawText(QRectF(izq, g.arriba + g.alto + 2, 60, 13), Qt::AlignHCenter | Qt::AlignTop,
            QString::fromStdString(m.texto));
    }
    // Grid at 0, 50 and 100 %, labelled at the left.
    for (int v : {0, 50, 100}) {
        // The 0 % line takes the axis colour, 50 and 100 % the lighter grid colour.
        p.setPen(QPen(v == 0 ? EJE : REJILLA, 1));
        p.drawLine(QPointF(g.izq, g.y(v)), QPointF(g.izq + g.ancho, g.y(v)));
        p.setPen(ROTULO);
        p.drawText(
            QRectF(0, g.y(v) - 7, X_ETIQUETAS_CURVA, 14), Qt::AlignRight | Qt::AlignVCenter, QString("%1%").arg(v));
    }
    // Today's dashed line is drawn only when xHoy gives a position.
    if (const auto xh = g.xHoy(c)) {
        p.setPen(QPen(HOY, 1.5, Qt::DashLine));
        p.drawLine(QPointF(*xh, g.arriba), QPointF(*xh, g.arriba + g.alto));
    }
    QPainterPath plan, real;
    bool primero = true;
    // The planned path joins every point; the first one starts the path.
    for (const PuntoCurva& pt : c.puntos) {
        const QPointF q(g.x(c, pt.t), g.y(pt.plan));
        primero ? plan.moveTo(q) : plan.lineTo(q);
        primero = false;
    }
    primero = true;
    // Points without an actual value are skipped, so the actual line joins only the measured
    // points, bridging any gap with a straight segment.
    for (const PuntoCurva& pt : c.puntos) {
        if (!pt.real)
            continue;
        const QPointF q(g.x(c, pt.t), g.y(*pt.real));
        primero ? real.moveTo(q) : real.lineTo(q);
        primero = false;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AZUL_PLAN, 2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(plan);
    p.setPen(QPen(VERDE_REAL, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drawn after the planned path, so the actual line lies on top where they cross.
    p.drawPath(real);
    // The Word picture carries its own legend; the preview writes it under the chart.
    if (word) {
        p.setFont(fuente(11));
        const double y = g.lienzoAlto - 13;
        p.setPen(AZUL_PLAN);
        p.drawText(QRectF(g.izq, y, 140, 14), Qt::AlignLeft | Qt::AlignVCenter, "- - Programado");
        p.setPen(VERDE_REAL);
        p.drawText(QRectF(g.izq + 150, y, 140, 14), Qt::AlignLeft | Qt::AlignVCenter, "--- Real");
    }
}

void pintarPista(QPainter& p, double ancho, double alto, const FilaGanttInforme& f, const QColor& estado)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#f4f7fb"));
    // Pale track ground, inset 1 px at top and bottom.
    p.drawRoundedRect(QRectF(0, 1, ancho, alto - 2), 3, 3);
    auto tramo = [&](const Tramo& t, double y, double h) {
        // Tramo positions are percentages of the track width: izquierda 25 and ancho 10 on a
        // 400-wide track give x 100 and width 40; a bar is never narrower than 2 px, so a very
        // short period stays visible.
        return QRectF(t.izquierda / 100 * ancho, y, std::max(2.0, t.ancho / 100 * ancho), h);
    };
    // The programmed period, outlined, with the progress; the actual one filled under it.
    const QRectF prog = tramo(f.programado, 3, alto * 0.5 - 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(estado, 1.3));
    // The outline is inset by half the 1.3 pen width, so the stroke stays inside the bar.
    p.drawRoundedRect(prog.adjusted(0.65, 0.65, -0.65, -0.65), 2, 2);
    p.setFont(fuente(9, true));
    const QString pct = QString("%1%").arg(f.progreso);
    const double anchoTexto = p.fontMetrics().horizontalAdvance(pct) + 6;
    p.setPen(estado.darker(125));
    // The percentage goes inside the bar when it fits with 6 px to spare, otherwise just right of
    // the bar if that stays on the track, otherwise to its left.
    if (prog.width() >= anchoTexto)
        p.drawText(prog, Qt::AlignCenter, pct);
    else if (prog.right() + anchoTexto <= ancho)
        p.drawText(
            QRectF(prog.right() + 2, prog.top(), anchoTexto, prog.height()), Qt::AlignLeft | Qt::AlignVCenter, pct);
    else
        p.drawText(QRectF(prog.left() - anchoTexto - 2, prog.top(), anchoTexto, prog.height()),
            Qt::AlignRight | Qt::AlignVCenter, pct);
    if (f.real) {
        p.setPen(Qt::NoPen);
        p.setBrush(estado);
        p.drawRoundedRect(tramo(*f.real, alto * 0.5 + 2, alto * 0.5 - 5), 2, 2);
    }
}

QImage imagenAnillo(const GeometriaAnillo& g, const Estadisticas& e, double escala, bool word)
{
    QImage img = lienzo(g.lado, g.lado, escala);
    QPainter p(&img);
    pintarAnillo(p, g, e, word);
    return img;
}

QImage imagenCurva(
    const GeometriaCurva& g, const CurvaS& c, const std::vector<MarcaMes>& meses, int ancho, double escala, bool word)
{
    // k fits the canvas to the requested width: a 720 × 240 canvas asked at 360 gives k 0.5 and a
    // 360 × 120 logical image, times escala in pixels.
    const double k = double(ancho) / g.lienzoAncho;
    QImage img = lienzo(ancho, g.lienzoAlto * k, escala);
    QPainter p(&img);
    p.scale(k, k);
    pintarCurva(p, g, c, meses, word);
    return img;
}

QImage imagenPista(int ancho, int alto, const FilaGanttInforme& f, const QColor& estado, double escala)
{
    QImage img = lienzo(ancho, alto, escala);
    QPainter p(&img);
    pintarPista(p, ancho, alto, f, estado);
    return img;
}

std::string pngBase64(const QImage& img)
{
    // A null image gives an empty string, the same result as a failed conversion.
    if (img.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG"))
        return {};
    return bytes.toBase64().toStdString();
}

QImage imagenDeDireccion(const std::string& direccion)
{
    if (!esLogoValido(direccion))
        return {};
    QImage img;
    // The payload is what follows the first comma of the data address, decoded from base64; if it
    // does not load, img stays null.
    img.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(direccion.substr(direccion.find(',') + 1))));
    return img;
}

ImagenesWord imagenesWord(const CifrasInforme& c, const Empresa& em, const Clock& clock)
{
    ImagenesWord img;
    // Word pictures are drawn at density 1 with word set, so the ring uses the smaller label and
    // the curve carries its own legend.
    img.anillo = pngBase64(imagenAnillo(ANILLO_WORD, c.estadisticas, 1, true));
    // Without a curve in the figures, img.curva is left empty.
    if (c.curva)
        img.curva = pngBase64(imagenCurva(
            CURVA_WORD, *c.curva, marcasDeMes(c.curva->inicio, c.curva->fin, clock), CURVA_WORD.lienzoAncho, 1, true));
    const QImage logo = imagenDeDireccion(em.logo);
    // Only the logo's pixel size is kept here; a missing or undecodable logo gives 0 × 0 from the
    // null image.
    img.logo = {logo.width(), logo.height()};
    return img;
}

}  // namespace cx::organizer
