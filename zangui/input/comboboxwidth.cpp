/*
 * Measures the widest item against the edit field the style would give the box at its size hint,
 * and raises the minimum width by what is missing.
 */
#include "zangui/input/comboboxwidth.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace ZanGui {

void holdWidestItem(QComboBox *box)
{
    // Applies the style sheet's font first, as the metrics depend on it.
    box->ensurePolished();
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        const bool hasIcon = !box->itemIcon(i).isNull();
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i))
                                      + (hasIcon ? box->iconSize().width() + 4 : 0));
    }
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.rect = QRect(QPoint(), box->sizeHint());
    const int field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    // With a hint of 100, a field of 70 and a widest item of 78, the minimum becomes 108; a larger
    // existing minimum stays.
    if (field < widest)
        box->setMinimumWidth(std::max(box->minimumWidth(), option.rect.width() + widest - field));
}

} // namespace ZanGui
