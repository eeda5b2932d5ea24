#pragma once

// Five entries of the X-macro list, the last without a backslash.
#define ZAN_PRESET_TREE_TAGS(X) \
    X(DeviceTag, "device") \
    X(EqTag, "eq") \
    X(GainTag, "gain") \
    X(NameTag, "name") \
    X(OutputTag, "output")
