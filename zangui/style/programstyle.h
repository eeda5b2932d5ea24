#pragma once

#include <QProxyStyle>

namespace ZanGui {

// The program's style: Fusion, with what the dark look and the program's scale need of it. The standard
// icons Fusion draws dark are given light ones (the dialogs' Close drew a dark cross on a dark button),
// and a dialog button box draws its buttons' icons at the program's scale, beside text drawn at it, as
// message boxes do theirs (the message and file-place icons are drawn at any size asked of them, grown
// from the style's largest drawing where needed).
class ProgramStyle : public QProxyStyle
{
public:
    ProgramStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    // A spin box's arrows as triangles in its text colour: under the style sheet Fusion drew none.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // A text field's placeholder in the style's placeholder colour (GlobalStyleParams), kept there whenever
    // its palette changes: Qt 5.15's style sheet gives the placeholder the full text colour, so an empty
    // field read as filled.
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    // Dialog buttons wear icons where the platform theme asks for them (the desktops of X do, the
    // offscreen platform does not); while on, they wear them everywhere, as on such a desktop.
    static void assumeDialogButtonIcons(bool on);
};

} // namespace ZanGui
