#include "result_table.h"

#include <QHeaderView>

#include "common/ui/theme.h"
#include "common/ui/widgets.h"

namespace cx::ui {

ResultTableView::ResultTableView(Calculadora& calc, ResultTableBlock block, QWidget* parent)
    : TablaResultados(calc, block.topics, parent), m_block(std::move(block))
{
    setObjectName(qs(m_block.name));
    setColumnCount(static_cast<int>(m_block.columns.size()));
    QStringList titulos;
    for (const ResultColumn& c : m_block.columns)
        titulos << qs(c.title);
    setHorizontalHeaderLabels(titulos);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rebuild();
}

void ResultTableView::rebuild()
{
    const Theme& t = themeOf(this);
    clearSpans();
    clearContents();
    const std::vector<ResultRow> filas = m_block.rows ? m_block.rows(m_calc) : std::vector<ResultRow>{};
    const int cols = columnCount();
    if (filas.empty()) {
        setRowCount(m_block.empty.empty() ? 0 : 1);
        if (!m_block.empty.empty()) {
            setSpan(0, 0, 1, cols);
            auto* it = celdaFija(qs(m_block.empty), Qt::AlignCenter);
            it->setForeground(t.text2);
            setItem(0, 0, it);
            setRowHeight(0, m_block.rowHeight);
        }
        ajustarAltura();
        return;
    }
    setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const ResultRow& fila = filas[static_cast<std::size_t>(r)];
        const bool resaltada = fila.highlight != Tone::Normal;
        for (int c = 0; c < cols; ++c) {
            const std::size_t ci = static_cast<std::size_t>(c);
            const ResultCell celda = ci < fila.cells.size() ? fila.cells[ci] : ResultCell{};
            const bool derecha = m_block.columns[ci].numeric;
            auto* it = celdaFija(
                qs(celda.text), derecha ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            if (celda.tone != Tone::Normal)
                it->setForeground(toneColor(celda.tone, t));
            // The design point is set in bold across its row; an adopted choice only tinted.
            if (celda.bold || fila.highlight == Tone::Amber) {
                QFont fb = it->font();
                fb.setBold(true);
                it->setFont(fb);
            }
            if (resaltada)
                it->setBackground(rowTint(fila.highlight, t));
            setItem(r, c, it);
        }
        // A row of one cell is a heading across the table (a group of the rows that follow).
        if (fila.cells.size() == 1 && cols > 1)
            setSpan(r, 0, 1, cols);
        setRowHeight(r, m_block.rowHeight);
    }
    // Columns by what their texts need, so a stretch's name is not cut to leave a figure's column
    // half empty.
    repartirColumnas();
}

}  // namespace cx::ui
