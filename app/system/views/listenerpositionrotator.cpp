/*
 * Binds the base rotator to a listener position's two coordinate fields and its direction, adding
 * no behaviour of its own.
 */
#include "app/system/views/listenerpositionrotator.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerposition.h"

ListenerPositionRotator::ListenerPositionRotator(Qel::ListenerPosition *position)
    : Rotator(position, Qel::ListenerField::PosX, Qel::ListenerField::PosY, Qel::ListenerField::DirPhi)
{
}

ListenerPositionRotator::~ListenerPositionRotator() = default;
