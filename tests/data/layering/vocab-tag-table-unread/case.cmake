set(LIBRARIES "zan")
set(ZAN_FLOORS "preset")
set(EXPECT "zan/preset/treetags.h:1: no tag read")
