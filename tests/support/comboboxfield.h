#pragma once

// The room a combo box's edit field gives its current text, as the box is laid out now.

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

inline int comboBoxFieldWidth(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
}
