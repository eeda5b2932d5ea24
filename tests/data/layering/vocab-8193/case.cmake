set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "response")
set(QEL_FLOORS "scenario")
set(EXPECT "qel/scenario/placeholdergrid.cpp:7: 8193 is the standard grid's bin count")
