#include "app/system/views/listenerpositionrotator.h"

#include "qel/listeners/listenerposition.h"

ListenerPositionRotator::ListenerPositionRotator(Qel::ListenerPosition *position)
    : Rotator(position, QString())
{
}

ListenerPositionRotator::~ListenerPositionRotator() = default;
