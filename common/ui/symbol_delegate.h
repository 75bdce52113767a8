#pragma once
// Table cells whose text opens with colour symbols ("✅ Sí", "❌ No"): measured and drawn with
// the symbols from their cached picture (see symbols.h), so resizing columns to their contents
// and repainting never decode the symbols' bitmaps again. The cell's text stays as it is.
#include <QFont>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

namespace cx::ui {

class SymbolItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell's size is kept by what decides it (text, font, features, alignment, width to wrap
    // in, the view): a table resized to its contents after every calculation measures again only
    // the texts that changed. A change of the view's style, font or screen forgets them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Clave {
        QString texto;
        QFont fuente;
        int rasgos, estado, alineacion, marca, ancho;
        QSize decoracion;
        qint64 icono;
        const QWidget* vista;
        bool operator==(const Clave&) const = default;
    };
    friend size_t qHash(const Clave& k, size_t seed) noexcept
    {
        return qHashMulti(seed, k.texto, k.fuente, k.rasgos, k.estado, k.alineacion, k.marca, k.ancho,
            k.decoracion.width(), k.decoracion.height(), k.icono, k.vista);
    }
    QSize measure(QStyleOptionViewItem& o, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    mutable QHash<Clave, QSize> m_sizes;
    mutable QSet<const QObject*> m_watched;
};

}  // namespace cx::ui
