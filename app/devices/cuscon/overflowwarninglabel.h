#pragma once

#include "zangui/widgets/popupexplicationicon.h"

// The warning icon of a control row that some device cannot fully carry out; a click explains why.
class OverflowWarningLabel : public ZanGui::PopUpExplicationIcon
{
    Q_OBJECT

public:
    static constexpr int IconSize = 18;

    explicit OverflowWarningLabel(QWidget *parent = nullptr);
};
