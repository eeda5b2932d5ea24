set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "preset")
set(QEL_FLOORS "preset")
set(EXPECT "qel/preset/globalcontext.cpp:8: string constant \"device-type-id\" copies Zan::DeviceTypeIdTag")
