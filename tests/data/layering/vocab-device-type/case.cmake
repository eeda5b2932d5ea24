set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "scenario")
set(EXPECT "qel/scenario/beamdsp.cpp:17: bare device-type id 273: Qel::Dti::Tqro273")
