set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "store|scenario")
set(APP_FLOORS "system/views")
# Keys made of literals outside the key files, and literal keys written or read through an object; a typed
# key, a key handed on, a key made from a typed one, another get() and FieldKey's own header are not faults.
set(EXPECT "qel/scenario/spotlight.cpp:4: a FieldKey made of a literal outside the key files.*\
qel/scenario/spotlight.cpp:5: a FieldKey made of a literal outside the key files.*\
qel/scenario/spotlight.cpp:10: a key written as a literal.*\
qel/scenario/spotlight.cpp:13: a key written as a literal.*\
qel/scenario/spotlight.cpp:18: a key written as a literal.*\
qel/scenario/spotlight.cpp:21: a key written as a literal.*\
app/system/views/spotmover.cpp:5: a key written as a literal.*\
app/system/views/spotmover.cpp:9: a key written as a literal.*\
app/system/views/spotmover.cpp:13: a key written as a literal.*\
app/system/views/spotmover.cpp:10: a key written as a literal.*\
app/system/views/spotmover.cpp:11: a key written as a literal")
