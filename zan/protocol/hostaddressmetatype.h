#pragma once

#include <QHostAddress>
#include <QMetaType>

// Host addresses travel in queued signals between the transports and their users.
Q_DECLARE_METATYPE(QHostAddress)
