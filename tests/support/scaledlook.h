#pragma once

#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QFont>

#include <cmath>

// The look of a screen at a given scale factor, as the program's start-up makes it: the global
// factor and a font of 10 design pixels grown with it. Both come back when the object dies.
class ScaledLook
{
public:
    explicit ScaledLook(double factor) : m_savedFactor(ZanGui::Scaler::factor), m_savedFont(QApplication::font())
    {
        ZanGui::Scaler::factor = factor;
        QFont font = m_savedFont;
        font.setPixelSize(static_cast<int>(std::lround(10 * factor)));
        QApplication::setFont(font);
    }
    ~ScaledLook()
    {
        QApplication::setFont(m_savedFont);
        ZanGui::Scaler::factor = m_savedFactor;
    }
    ScaledLook(const ScaledLook &) = delete;
    ScaledLook &operator=(const ScaledLook &) = delete;

private:
    double m_savedFactor;
    QFont m_savedFont;
};
