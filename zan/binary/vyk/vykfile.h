#pragma once

#include "zan/binary/extendedbinaryfile.h"
#include "zan/binary/vyk/addressschemer.h"
#include "zan/binary/vyk/deviceblock.h"

namespace VykBin {

// An image of the Vyk layout, for the Vyk mapper and its Ixo variant alike.
using VykFile = Zan::ExtendedBinaryFile<AddressSchemer, DeviceBlock>;

// The file version both writers store.
constexpr quint32 WrittenFileVersion = 2;

} // namespace VykBin
