set(LIBRARIES "zan|app")
set(ZAN_FLOORS "common|binary")
set(APP_FLOORS "common|devices/firmware,designer/document|devices/krel,designer/widgets|system/kit|system/views|start")
set(EXPECT "app/system/views/report.cpp:1: includes app/start/main.h: app/start stands on floors above app/system")
