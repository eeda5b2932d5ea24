/*
 * Carries the system window's working state between its widgets and QSettings, with the struct as
 * go-between. On the way out of() gathers the values from a window and write() stores them; on the
 * way back read() loads them and applyTo() sets them on a window. An empty splitter state stands
 * for one not found or not stored, and applying it changes nothing.
 */
#include "app/system/window/systemworkingsettings.h"

#include "app/common/settingitem.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include <QSettings>
#include <QSplitter>
#include <QTabWidget>

namespace {

const QString Group = QStringLiteral("system/window");

// One key per field, shared by read() and write() so that the two cannot drift apart. Renaming a
// key leaves values stored under the old one unread.
constexpr SettingItem<bool> SimulationOn{"simulationOn"};
constexpr SettingItem<int> BandType{"bandType"};
constexpr SettingItem<int> Band{"band"};
constexpr SettingItem<int> EditorTab{"editorTab"};
constexpr SettingItem<int> ViewTab{"viewTab"};
constexpr SettingItem<QString> DeviceSection{"deviceSection"};
constexpr SettingItem<QByteArray> MainSplitter{"mainSplitter"};
constexpr SettingItem<QByteArray> UpperSplitter{"upperSplitter"};
constexpr SettingItem<QByteArray> RightSplitter{"rightSplitter"};

QSplitter *splitter(const JovSystemWindow &window, const char *name)
{
    // Searches the window's whole object tree; null when no QSplitter bears the name, which
    // stateOf() and restore() both allow for.
    return window.findChild<QSplitter *>(QLatin1String(name));
}

QByteArray stateOf(const QSplitter *splitter)
{
    return splitter ? splitter->saveState() : QByteArray();
}

void restore(QSplitter *splitter, const QByteArray &state)
{
    if (splitter && !state.isEmpty())
        splitter->restoreState(state);
}

void setIndex(QTabWidget *tabs, int index)
{
    // QTabWidget reports -1 while it has no tabs, so a stored index can be negative. With three
    // tabs, 0 to 2 are taken, while 3 or -1 leaves the current tab open.
    if (index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
}

} // namespace

SystemWorkingSettings SystemWorkingSettings::read()
{
    QSettings settings;
    settings.beginGroup(Group);
    // Supplies the fallbacks, so the struct's member initialisers are the one place where defaults
    // are set.
    const SystemWorkingSettings defaults;
    SystemWorkingSettings kept;
    kept.simulationOn = SimulationOn.read(settings, defaults.simulationOn);
    kept.bandType = BandType.read(settings, defaults.bandType);
    kept.band = Band.read(settings, defaults.band);
    kept.editorTab = EditorTab.read(settings, defaults.editorTab);
    kept.viewTab = ViewTab.read(settings, defaults.viewTab);
    kept.deviceSection = DeviceSection.read(settings, defaults.deviceSection);
    kept.mainSplitter = MainSplitter.read(settings, defaults.mainSplitter);
    kept.upperSplitter = UpperSplitter.read(settings, defaults.upperSplitter);
    kept.rightSplitter = RightSplitter.read(settings, defaults.rightSplitter);
    return kept;
}

void SystemWorkingSettings::write() const
{
    QSettings settings;
    settings.beginGroup(Group);
    SimulationOn.write(settings, simulationOn);
    BandType.write(settings, bandType);
    Band.write(settings, band);
    EditorTab.write(settings, editorTab);
    ViewTab.write(settings, viewTab);
    DeviceSection.write(settings, deviceSection);
    MainSplitter.write(settings, mainSplitter);
    UpperSplitter.write(settings, upperSplitter);
    RightSplitter.write(settings, rightSplitter);
}

SystemWorkingSettings SystemWorkingSettings::of(const JovSystemWindow &window)
{
    SystemWorkingSettings shown;
    // From the switch rather than the simulation: while the program ends the scenario may be gone first.
    const TopViewPlotControl *control = window.topView()->plotControl();
    shown.simulationOn = control->isSimulationSwitchedOn();
    shown.bandType = control->currentBandType();
    shown.band = control->currentBandIndex();
    shown.editorTab = window.editorTabs()->currentIndex();
    shown.viewTab = window.viewTabs()->currentIndex();
    shown.deviceSection = window.deviceEditor()->openSection();
    // The names must match the splitters' object names and those in applyTo(); an unmatched one
    // gives an empty state, not an error.
    shown.mainSplitter = stateOf(splitter(window, "mainSplitter"));
    shown.upperSplitter = stateOf(splitter(window, "upperSplitter"));
    shown.rightSplitter = stateOf(splitter(window, "rightSplitter"));
    return shown;
}

void SystemWorkingSettings::applyTo(JovSystemWindow &window) const
{
    // The band goes first, so that switching the simulation on finds it already selected. A false
    // simulationOn switches nothing off: a simulation already active stays so.
    window.topView()->plotControl()->selectBand(bandType, band);
    if (simulationOn)
        window.setSimulationActive(true);
    setIndex(window.editorTabs(), editorTab);
    setIndex(window.viewTabs(), viewTab);
    if (!deviceSection.isEmpty())
        window.deviceEditor()->setOpenSection(deviceSection);
    restore(splitter(window, "mainSplitter"), mainSplitter);
    restore(splitter(window, "upperSplitter"), upperSplitter);
    restore(splitter(window, "rightSplitter"), rightSplitter);
}
