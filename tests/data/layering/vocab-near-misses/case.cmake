set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "preset")
set(QEL_FLOORS "scenario")
# The vocabulary rules' near misses: none of them is a fault.
set(EXPECT "")
