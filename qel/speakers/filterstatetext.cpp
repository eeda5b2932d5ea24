/*
 * Turns a beam-filter state into translated text by a linear search through a static table. The
 * literals are only marked with QT_TRANSLATE_NOOP in the table and are translated on lookup, so a
 * language switched at run time takes effect at the next call.
 */
#include "qel/speakers/filterstatetext.h"

#include <QCoreApplication>

namespace Qel {
namespace Kep {

QString filterStateToDisplayString(FilterState state)
{
    struct Entry
    {
        FilterState state;
        const char *text;
    };
    static const Entry texts[] = {
        {FilterState::Uninitialized, QT_TRANSLATE_NOOP("QObject", "Beam filters not initialized")},
        {FilterState::Off, QT_TRANSLATE_NOOP("QObject", "Beam filters off")},
        {FilterState::UpToDate, QT_TRANSLATE_NOOP("QObject", "Beam filters computed for this scenario")},
        {FilterState::NeedRecompute, QT_TRANSLATE_NOOP("QObject", "Scenario changed since beam filters computed")},
        {FilterState::NotReproducible, QT_TRANSLATE_NOOP("QObject", "Beam filters active, not based on scenario")},
        {FilterState::OldAlgorithm, QT_TRANSLATE_NOOP("QObject", "Beam filters active, computed by an older version")},
        {FilterState::NewAlgorithm, QT_TRANSLATE_NOOP("QObject", "Beam filters active, computed by a newer version")},
    };
    for (const Entry &e : texts) {
        if (e.state == state)
            return QCoreApplication::translate("QObject", e.text);
    }
    // Reached for a value the table lacks, such as an enumerator added without a row here.
    return QCoreApplication::translate("QObject", "Beam filters in unknown state");
}

} // namespace Kep
} // namespace Qel
