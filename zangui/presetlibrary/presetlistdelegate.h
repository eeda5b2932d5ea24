#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QPushButton;

namespace ZanGui {

class ZanPalette;

// Draws the cells of a preset list; a "button" cell becomes a flat button whose menu holds the row's
// actions.
class PresetListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PresetListDelegate(QAbstractItemView *view);
    ~PresetListDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The button of a "button" cell; its menu makes the cell's row current before it shows.
    QPushButton *createButtonForIndex(const QModelIndex &index) const;

private:
    QAbstractItemView *m_view;
    ZanPalette &m_palette;
};

} // namespace ZanGui
