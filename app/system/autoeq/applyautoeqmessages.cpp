/*
 * Formats the problem speakers and the EQ count of the selected channels into translated
 * sentences; its helper looks the texts up under the page's class name.
 */
#include "app/system/autoeq/applyautoeqmessages.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("ApplyAutoEqWidget", text); }

} // namespace

QString applyAutoEqProblemSpeakersText(QStringList names, bool fir)
{
    // The list was passed by value, so sorting and quoting leave the caller's names alone.
    std::sort(names.begin(), names.end());
    for (QString &name : names)
        name = QLatin1Char('"') + name + QLatin1Char('"');
    const QString joined = names.join(QStringLiteral(", "));
    return fir ? tr("The speakers %1 do not possess an input FIR and thus cannot be EQed in this setting.").arg(joined)
               : tr("The speakers %1 are not completely connected to a DSP and thus cannot be EQed.").arg(joined);
}

QString applyAutoEqChannelSelectionText(int nSelected, int offered, int used, bool *alert)
{
    *alert = offered < used;
    // The alert is already set here, from the two counts alone, whatever the selection.
    if (nSelected == 0)
        return tr("No channel selected");
    if (offered < used)
        return tr("Some of the selected channels offer only %1 parametric EQs, but %2 are used.").arg(offered).arg(used);
    return tr("All selected channels offer at least %1 parametric EQs.").arg(offered);
}
