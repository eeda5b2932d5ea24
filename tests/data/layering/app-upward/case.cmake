set(LIBRARIES "zan|app")
set(ZAN_FLOORS "common|binary")
set(APP_FLOORS "common|devices/firmware,designer/document|devices/krel,designer/widgets|system/kit|system/views|start")
set(EXPECT "app/devices/firmware/flow.cpp:2: includes app/devices/krel/window_p.h: app/devices/krel stands on a floor above app/devices/firmware")
