#pragma once

#include <QLabel>

namespace ZanGui {

// A label whose text reads from bottom to top; size hints stay those of the unrotated text.
class VerticalLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ZanGui
