set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "sync")
set(EXPECT "qel/sync/uploader.cpp:7: bare qWarning\\(\\)")
