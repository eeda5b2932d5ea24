set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "scenario")
# The device types of vocab-device-type; the check reports a file's faults rule by rule.
set(EXPECT "qel/scenario/beamtypes.cpp:6: bare device-type id 273: Qel::Dti::Tqro273.*\
qel/scenario/beamtypes.cpp:13: bare device-type id 273: Qel::Dti::Tqro273.*\
qel/scenario/beamtypes.cpp:9: bare device-type id 257: Qel::Dti::Vyk257")
