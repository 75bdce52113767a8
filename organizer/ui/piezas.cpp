/*
 * Provides the organizer's shared visual pieces. hojaOrganizador fills a style sheet template from
 * a theme: rules keyed by object names and by dynamic properties that widgets set and then
 * repolish. Avatar paints a filled circle with white letters, and Punto paints a plain dot; both
 * have a fixed square size and paint only from fields set when they are built, except that
 * Avatar's letters can change later. filaAvatares puts several avatars into one overlapping row.
 */
#include "piezas.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

#include "common/ui/widgets.h"

namespace cx::organizer {

// The template uses %NAME% placeholders, and each one is replaced everywhere by a colour, in the
// "#rrggbb" form of QColor::name or a fixed hex value. The rules react to properties such as sync,
// tono, soltando, vencido, hecho and cxError, so a widget must be repolished after it changes one
// of them.
QString hojaOrganizador(const ui::Theme& t)
{
    QString s = QStringLiteral(R"(
QLabel#orgCount { color: %TEXT2%; font-size: 13px; }
QLabel#orgBadge { border-radius: 10px; padding: 2px 10px; font-size: 12px; font-weight: 700;
  background: %MUTED%; color: %TEXT2%; border: 1px solid %BORDER2%; }
QLabel#orgBadge[sync="sincronizando"] { background: %WARNINGBG%; color: %WARNTEXT%; border-color: %WARNING%; }
QLabel#orgBadge[sync="sincronizado"] { background: %SUCCESSBG%; color: %OKTEXT%; border-color: %SUCCESS%; }
QLabel#orgOnline { color: %OKTEXT%; font-size: 12px; font-weight: 700; }
QFrame#orgNotice { background: %SURFACE%; border: 1px solid %BORDER%; border-left: 4px solid %ACCENT%;
  border-radius: 8px; }
QFrame#orgStrip { border-radius: 10px; }
QFrame#orgStrip[tono="vencido"] { background: %DANGERBG%; border: 1px solid %DANGER%; }
QFrame#orgStrip[tono="proximo"] { background: %WARNINGBG%; border: 1px solid %WARNING%; }
QFrame#orgStrip QLabel { color: %STRIPTEXT%; }
QPushButton#orgStripChip { background: %SURFACE%; border: 1px solid %BORDER2%; border-radius: 12px;
  padding: 2px 10px; font-size: 12px; font-weight: 600; }
QPushButton#orgStripChip:hover { border-color: %ACCENT%; }
QFrame#orgColumn { background: %COLUMN%; border: 1px solid %BORDER%; border-radius: 12px; }
QFrame#orgColumn[soltando="true"] { border: 2px dashed %ACCENT%; }
QLabel#orgColumnName { color: %TEXT%; font-weight: 700; font-size: 13px; }
QLabel#orgColumnCount { color: %TEXT2%; font-size: 12px; font-weight: 700; background: %SURFACE%;
  border: 1px solid %BORDER%; border-radius: 9px; padding: 0 7px; }
QLabel#orgColumnEmpty { color: %TEXT3%; }
QFrame#orgCard { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: 10px; }
QFrame#orgCard:hover { border-color: %ACCENT%; }
QLabel#orgCardName { color: %TEXT%; font-weight: 700; font-size: 13px; }
QLabel#orgCardMeta, QLabel#orgCardWorking { color: %TEXT2%; font-size: 12px; }
QLabel#orgChip { background: %MUTED%; color: %TEXT2%; border: 1px solid %BORDER%; border-radius: 6px;
  padding: 0 6px; font-size: 11px; font-weight: 600; }
QLabel#orgChip[vencido="true"] { background: %DANGERBG%; color: %DANGERTEXT%; border-color: %DANGER%; }
QLabel#orgFiles { color: %TEXT2%; font-size: 11px; font-weight: 600; }
QPushButton#orgTab { background: transparent; border: none; border-bottom: 2px solid transparent; border-radius: 0;
  padding: 6px 14px; color: %TEXT2%; font-weight: 600; }
QPushButton#orgTab:checked { color: %TEXT%; border-bottom: 2px solid %ACCENT%; font-weight: 700; }
QFrame#orgTabs { border-bottom: 1px solid %BORDER%; }
QScrollArea#orgBoardScroll, QWidget#orgBoardRow { background: transparent; }
QWidget#orgBackdrop { background: rgba(0,0,0,0.55); }
QScrollArea#orgEditorScroll, QWidget#orgEditorBody { background: transparent; border: none; }
QFrame#orgEditor { background: %SURFACE%; border: 1px solid %BORDER2%; border-radius: 14px; }
QLineEdit#orgNombre { border: none; background: transparent; font-size: 20px; font-weight: 700; color: %TEXT%;
  padding: 2px 0; }
QLabel#orgSection { color: %TEXT%; font-weight: 700; font-size: 14px; }
QLabel#orgDatesHead { color: %TEXT2%; font-size: 12px; font-weight: 700; }
QFrame#orgRule { background: %BORDER%; max-height: 1px; }
QPushButton#orgCheck { border: none; background: transparent; font-size: 16px; padding: 0 4px; color: %TEXT2%; }
QLabel#orgItem { color: %TEXT%; }
QLabel#orgItem[hecho="true"] { color: %TEXT3%; }
QLabel#orgHistory { color: %TEXT2%; font-size: 12px; }
QPushButton#orgEliminar { color: %DANGERTEXT%; border-color: %DANGER%; }
QPushButton#orgCerrar { border: none; background: transparent; color: %TEXT2%; font-size: 16px; padding: 2px 8px; }
QLineEdit[cxError="true"] { border-color: %DANGER%; }
QWidget#orgInformeVista, QScrollArea#orgInformeScroll { background: #525659; border: none; }
QFrame#orgInformeBarra { background: %SURFACE%; border-bottom: 1px solid %BORDER%; }
)");
    s.replace("%SURFACE%", t.surface.name());
    s.replace("%MUTED%", t.muted.name());
    // Columns use the background lightened by 15% in dark themes and the muted colour in light
    // themes.
    s.replace("%COLUMN%", t.dark ? t.bg.lighter(115).name() : t.muted.name());
    s.replace("%BORDER2%", t.borderStrong.name());
    s.replace("%BORDER%", t.border.name());
    s.replace("%TEXT2%", t.text2.name());
    s.replace("%TEXT3%", t.text3.name());
    s.replace("%TEXT%", t.text.name());
    s.replace("%ACCENT%", t.accent.name());
    s.replace("%WARNINGBG%", t.warningBg.name());
    s.replace("%WARNING%", t.warning.name());
    // The colour follows t.dark, so the same sheet must be rebuilt when the theme switches.
    s.replace("%WARNTEXT%", t.dark ? QStringLiteral("#fbbf24") : QStringLiteral("#92400e"));
    s.replace("%SUCCESSBG%", t.successBg.name());
    s.replace("%SUCCESS%", t.success.name());
    s.replace("%OKTEXT%", t.dark ? t.successText.name() : QStringLiteral("#047857"));
    s.replace("%DANGERBG%", t.dangerBg.name());
    s.replace("%DANGERTEXT%", t.dangerText.name());
    s.replace("%DANGER%", t.danger.name());
    s.replace("%STRIPTEXT%", t.dark ? t.text.name() : QStringLiteral("#0f2233"));
    return s;
}

// The diameter fixes the widget's size, and sizeHint reports the same value.
Avatar::Avatar(const QString& letras, const QString& color, int diametro, QWidget* parent)
    : QWidget(parent), m_letras(letras), m_color(color), m_d(diametro)
{
    setFixedSize(diametro, diametro);
}

void Avatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline uses the palette's Base colour, 1.5 pixels wide. Insetting the ellipse by half
    // the pen width keeps the stroke inside the widget: with a diameter of 24, the circle runs
    // from 0.75 to 23.25.
    p.setPen(QPen(palette().color(QPalette::Base), 1.5));
    p.setBrush(QColor(m_color));
    p.drawEllipse(QRectF(0.75, 0.75, m_d - 1.5, m_d - 1.5));
    QFont f = font();
    f.setBold(true);
    // Sets the letters at 45% of the diameter, using integer division and never below 8 pixels. A
    // diameter of 24 gives 10 pixels; a diameter of 10 gives 4, which is raised to 8.
    f.setPixelSize(std::max(8, m_d * 45 / 100));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_letras);
}

Punto::Punto(const QString& color, int diametro, QWidget* parent) : QWidget(parent), m_color(color), m_d(diametro)
{
    setFixedSize(diametro, diametro);
}

// Unlike Avatar, the dot has no outline and no text.
void Punto::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(m_color));
    p.drawEllipse(QRectF(0, 0, m_d, m_d));
}

// A negative spacing of a quarter of the diameter makes the avatars overlap; with 24 pixels they
// share 6. Only the first min(size, maximo) presences are drawn, so a maximo of zero or less gives
// an empty row. Each avatar shows the initial from inicialAvatar and has the full name as its
// tooltip.
QWidget* filaAvatares(const std::vector<Presencia>& ps, int maximo, int diametro, QWidget* parent)
{
    auto* fila = new QWidget(parent);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(-diametro / 4);
    for (int i = 0; i < int(ps.size()) && i < maximo; ++i) {
        auto* a = new Avatar(
            ui::qs(inicialAvatar(ps[std::size_t(i)].nombre)), ui::qs(ps[std::size_t(i)].color), diametro, fila);
        a->setToolTip(ui::qs(ps[std::size_t(i)].nombre));
        l->addWidget(a);
    }
    return fila;
}

}  // namespace cx::organizer
