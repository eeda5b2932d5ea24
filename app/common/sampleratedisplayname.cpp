/*
 * Finds a translated label by the numeric value of a sample-rate code, with a numbered text for
 * codes beyond the table.
 */
#include "app/common/sampleratedisplayname.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// The member order follows QT_TRANSLATE_NOOP3, which expands to the source text and then the
// comment.
struct Text
{
    const char *source;
    const char *comment;
};

// Indexed by code.
const Text Names[] = {
    QT_TRANSLATE_NOOP3("QObject", "?", "Sampling Rate"),
    QT_TRANSLATE_NOOP3("QObject", "48 kHz", "Sampling Rate"),
    QT_TRANSLATE_NOOP3("QObject", "88.2 kHz", "Sampling Rate"),
    QT_TRANSLATE_NOOP3("QObject", "96 kHz", "Sampling Rate"),
    QT_TRANSLATE_NOOP3("QObject", "176.4 kHz", "Sampling Rate"),
    QT_TRANSLATE_NOOP3("QObject", "192 kHz", "Sampling Rate"),
};

} // namespace

QString samplerateDisplayName(Zan::Samplerate code)
{
    const int value = static_cast<int>(code);
    if (value < static_cast<int>(std::size(Names)))
        return QCoreApplication::translate("QObject", Names[value].source, Names[value].comment);
    // The table has six labels, 0 to 5, so code 6 gives "Unsupported (6)".
    return QCoreApplication::translate("QObject", "Unsupported (%1)", "Sampling Rate").arg(value);
}
