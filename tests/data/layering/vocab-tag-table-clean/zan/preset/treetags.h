#pragma once

#include <QString>

// The table as the X-macro list: each entry's line ends in a backslash.
#define ZAN_PRESET_TREE_TAGS(X) \
    X(DeviceTag, "device") \
    X(EqTag, "eq") \
    X(GainTag, "gain") \
    X(MuteTag, "mute")
