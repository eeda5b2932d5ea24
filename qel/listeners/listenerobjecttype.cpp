/*
 * Turns the integer stored for an object's kind into translated texts for display and for naming
 * new objects. Both lookups pass the value through one range check before they index the shared
 * text table, so a value outside the table gets a fallback text.
 */
#include "qel/listeners/listenerobjecttype.h"

#include <QCoreApplication>

#include <iterator>

namespace Qel {
namespace Kep {

namespace {

// The texts belong to the listener-objects model's translation context, where the editors look them up.
constexpr const char *Context = "Qel::ListenerObjectsModel";

// Holds the source strings untranslated, because QT_TRANSLATE_NOOP only marks them for extraction.
// The lookups translate on each call, so a newly installed translator takes effect at the next
// call.
struct TypeTexts
{
    const char *defaultName;
    const char *typeName;
};

// Indexed by the stored value.
constexpr TypeTexts Texts[] = {
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Position"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Position")},
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Rectangle"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Rectangular Area")},
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Trapezium"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Trapezoidal Area")},
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Right Trapezium"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Right Trapezoidal Area")},
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Circular Sector"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Circular Sector Area")},
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Annular Sector"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Annular Sector Area")},
    {QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Averaging Group"),
     QT_TRANSLATE_NOOP("Qel::ListenerObjectsModel", "Averaging Group")},
};

} // namespace

bool isListenerObjectType(int value)
{
    // The limit follows the table: seven rows accept 0 to 6. A new kind needs its row at the index
    // equal to its enum value, or it is rejected or shows another kind's texts.
    return value >= 0 && value < int(std::size(Texts));
}

QString listenerObjectTypeName(int value)
{
    if (!isListenerObjectType(value))
        return QCoreApplication::translate(Context, "-- unknown --");
    return QCoreApplication::translate(Context, Texts[value].typeName);
}

QString defaultListenerObjectName(int value)
{
    if (!isListenerObjectType(value))
        return QString();
    return QCoreApplication::translate(Context, Texts[value].defaultName);
}

} // namespace Kep
} // namespace Qel
