set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "preset")
set(QEL_FLOORS "store|listeners|scenario")
set(APP_FLOORS "system/views")
# Keys inside longer texts, prefixes, the schema and the library below the keys: none of them is a fault.
set(EXPECT "")
