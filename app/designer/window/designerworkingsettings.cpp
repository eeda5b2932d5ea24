/*
 * Carries the open page and the ticked curves from one designer window to a later one through
 * QSettings. of() takes them from a window and write() stores them; read() fetches them and
 * applyTo() sets what still fits. Curves travel as text that is parsed only in applyTo(), so a
 * malformed entry passes through read() and is dropped there.
 */
#include "app/designer/window/designerworkingsettings.h"

#include "app/common/settingitem.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/window/jovdeveloperwindow.h"

#include "qel/signalflow/curveid.h"

#include <QSet>
#include <QSettings>
#include <QTabWidget>

#include <optional>

namespace {

const QString Group = QStringLiteral("designer/window");

constexpr SettingItem<int> PageTab{"pageTab"};
constexpr SettingItem<QStringList> Curves{"curves"};

// Kind 1, side 0, channel 3 give "1 0 3", which curveFromText() turns back.
QString curveText(const Qel::FullCurveId &id)
{
    return QStringLiteral("%1 %2 %3").arg(id.kind).arg(id.side).arg(id.channel);
}

std::optional<Qel::FullCurveId> curveFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    // split() keeps empty parts: a doubled space makes four of them, and the entry is refused.
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return Qel::FullCurveId(numbers[0], numbers[1], numbers[2]);
}

} // namespace

DesignerWorkingSettings DesignerWorkingSettings::read()
{
    QSettings settings;
    settings.beginGroup(Group);
    const DesignerWorkingSettings defaults;
    DesignerWorkingSettings kept;
    kept.pageTab = PageTab.read(settings, defaults.pageTab);
    kept.curves = Curves.read(settings, defaults.curves);
    return kept;
}

void DesignerWorkingSettings::write() const
{
    QSettings settings;
    settings.beginGroup(Group);
    PageTab.write(settings, pageTab);
    Curves.write(settings, curves);
}

DesignerWorkingSettings DesignerWorkingSettings::of(const JovDeveloperWindow &window)
{
    DesignerWorkingSettings shown;
    shown.pageTab = window.tabWidget()->currentIndex();
    for (const Qel::FullCurveId &id : window.plotGroup()->control()->checkedCurves())
        shown.curves.append(curveText(id));
    // The same ticks give the same list, whatever order checkedCurves() has. The order is that of
    // text: "10 0 0" comes before "2 0 0".
    shown.curves.sort();
    return shown;
}

void DesignerWorkingSettings::applyTo(JovDeveloperWindow &window) const
{
    QTabWidget *tabs = window.tabWidget();
    if (pageTab >= 0 && pageTab < tabs->count() && tabs->isTabEnabled(pageTab))
        tabs->setCurrentIndex(pageTab);

    // A curve may be ticked before its box is listed (the input's total waits for speaker data): what
    // counts is that the plots hold it.
    const EqPlot *plot = window.plotGroup()->eqPlot();
    QSet<Qel::FullCurveId> ticked;
    for (const QString &text : curves) {
        const std::optional<Qel::FullCurveId> id = curveFromText(text);
        if (id && id->kind != Qel::Overlay && plot->mainCurve(*id))
            ticked.insert(*id);
    }
    // The set is also empty when each stored entry was refused; the window then keeps its own
    // ticks.
    if (!ticked.isEmpty())
        window.plotGroup()->control()->setCheckedCurves(ticked);
}
