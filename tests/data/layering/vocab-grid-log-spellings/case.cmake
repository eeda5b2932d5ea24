set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "scenario")
# The check reports a file's faults rule by rule: messages, loggers, then the grid.
set(EXPECT "qel/scenario/gridreport.cpp:8: bare qDebug\\(\\).*\
qel/scenario/gridreport.cpp:9: QMessageLogger\\(\\).warning\\(\\) without a category.*\
qel/scenario/gridreport.cpp:4: 8193 is the standard grid's bin count")
