#pragma once

#include "zangui/input/lineedit.h"

class QInputMethodEvent;

// A line edit for dotted identifiers that shows the part before the first dot in blue. The highlight is
// display only: text, cursor and validation stay as they are.
class GlobalIdEditor : public ZanGui::LineEdit
{
    Q_OBJECT

public:
    explicit GlobalIdEditor(QWidget *parent = nullptr);

public slots:
    void updateHighlighting(const QString &text);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
};
