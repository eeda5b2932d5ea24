#pragma once

// What the user last set up in the designer window and neither the project nor the window's placement
// keeps: the open page and the curves ticked for the plots. Kept per user in QSettings (group
// "designer/window"), read when the window is built and written whenever it is hidden or goes.

#include <QStringList>

class JovDeveloperWindow;

struct DesignerWorkingSettings
{
    // The page tab's index; -1 keeps the window's own.
    int pageTab = -1;
    // The ticked curves, each "kind side channel"; empty keeps the window's own choice.
    QStringList curves;

    static DesignerWorkingSettings read();
    void write() const;

    static DesignerWorkingSettings of(const JovDeveloperWindow &window);
    // Sets the window up so; what it cannot show (a page beyond its tabs or one switched off, a curve its
    // plots do not hold, an entry that names no curve) leaves that part as it is.
    void applyTo(JovDeveloperWindow &window) const;
};
