/*
 * Derives the preset count from the list of names, for libraries that bring no count of their own.
 */
#include "zangui/presetlibrary/abstractpresetlibrary.h"

namespace ZanGui {

AbstractPresetLibrary::AbstractPresetLibrary(QObject *parent) : QObject(parent) {}

AbstractPresetLibrary::~AbstractPresetLibrary() = default;

int AbstractPresetLibrary::nPresets() const
{
    return presetNames().size();
}

} // namespace ZanGui
