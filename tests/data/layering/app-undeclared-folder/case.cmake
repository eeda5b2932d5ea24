set(LIBRARIES "zan|app")
set(ZAN_FLOORS "common|binary")
set(APP_FLOORS "common|devices/firmware,designer/document|devices/krel,designer/widgets|system/kit|system/views|start")
set(EXPECT "app/devices/monitor:0: folder has no floor")
