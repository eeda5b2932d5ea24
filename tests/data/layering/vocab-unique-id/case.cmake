set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "mapping")
# The check reports a file's faults rule by rule: the named ones first, then the one taken from a device.
set(EXPECT "qel/mapping/mapper.cpp:11: a device's unique id as a bare integer: Zan::DeviceUniqueId.*\
qel/mapping/mapper.cpp:15: a device's unique id.*\
qel/mapping/mapper.cpp:16: a device's unique id.*\
qel/mapping/mapper.cpp:17: a device's unique id.*\
qel/mapping/mapper.cpp:7: a device's unique id")
