/*
 * Defines the constructor and destructor of an otherwise abstract QObject interface.
 */
#include "qel/scenario/audiosystemstatus.h"

namespace Qel {

AudioSystemStatus::AudioSystemStatus(QObject *parent)
    : QObject(parent)
{
}

AudioSystemStatus::~AudioSystemStatus() = default;

} // namespace Qel
