#pragma once

// What the user last set up in the system window and neither the scenario file nor the window's
// placement keeps: the simulation switch, the band and its width, the open editor tab, view tab and
// device section, the splitters. Kept per user in QSettings (group "system/window"), read when the window
// is built and written whenever it is hidden or goes.

#include <QByteArray>
#include <QString>

class JovSystemWindow;

struct SystemWorkingSettings
{
    bool simulationOn = false;
    // Indices into the top view's band-type and band lists; -1 keeps the control's own.
    int bandType = -1;
    int band = -1;
    int editorTab = 0;
    int viewTab = 0;
    // The tag of the device editor's open section; empty for the first.
    QString deviceSection;
    // QSplitter::saveState of the three splitters; empty keeps the opening sizes.
    QByteArray mainSplitter;
    QByteArray upperSplitter;
    QByteArray rightSplitter;

    // What the settings hold, each value of the wrong type or missing at its default.
    static SystemWorkingSettings read();
    void write() const;

    // What the window shows now.
    static SystemWorkingSettings of(const JovSystemWindow &window);
    // Sets the window up so; a value the window cannot show (an index beyond its lists, a damaged
    // splitter state) leaves that part as it is.
    void applyTo(JovSystemWindow &window) const;
};
