#pragma once

#include <QSize>

class QWidget;

namespace ZanGui {

// Converts design pixels to screen pixels with one program-wide factor, so layouts grow with the
// screen's logical resolution and the system font.
class Scaler
{
public:
    // The widget (may be null) only picks the font for chars().
    explicit Scaler(const QWidget *widget = nullptr) : m_widget(widget) {}

    // Set once at start-up; fonts above maxFontPointSize do not enlarge the layout further.
    static void init(double maxFontPointSize);
    static double factor;

    int px(int n) const;
    double pxF(int n) const;
    QSize size(const QSize &designSize) const;
    // n average characters of the widget's font (the application font without a widget), unscaled.
    int chars(int n) const;

private:
    const QWidget *m_widget;
};

} // namespace ZanGui
