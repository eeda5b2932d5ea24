/*
 * Hands out a thread-local QSettings, replaced once the application or organisation name changes;
 * a reference must not be kept across such a change.
 */
#include "zan/common/threadsettings.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

namespace Zan {

QSettings &threadSettings()
{
    thread_local std::unique_ptr<QSettings> settings;
    if (!settings || settings->applicationName() != QCoreApplication::applicationName()
        || settings->organizationName() != QCoreApplication::organizationName())
        settings = std::make_unique<QSettings>();
    return *settings;
}

} // namespace Zan
