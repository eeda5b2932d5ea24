#pragma once

#include <QString>

class QWidget;

// The one style sheet of the application, made from the variable file and the style sheet (built in, or
// from a live-styling folder), scaled to the screen and handed with the icon provider to the style object;
// also the numbered EQ markers of the widget-kit palette.
class AppStyleConfig
{
public:
    // Once at start-up, before any window exists; an empty folder means the built-in files.
    static void initPalette(const QString &liveStylingFolder);
    // Reads the files anew, refreshes the style object and the palette and returns the sheet for
    // QWidget::setStyleSheet. The widget (may be null) only selects the scaler.
    static QString initAndBuildStylesheet(QWidget *widget);
    static bool isLiveStylingActive();
};
