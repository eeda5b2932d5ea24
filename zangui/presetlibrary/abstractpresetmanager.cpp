/*
 * Gives the manager interface its QObject base; subclasses do the work.
 */
#include "zangui/presetlibrary/abstractpresetmanager.h"

namespace ZanGui {

AbstractPresetManager::AbstractPresetManager(QObject *parent) : QObject(parent) {}

AbstractPresetManager::~AbstractPresetManager() = default;

} // namespace ZanGui
