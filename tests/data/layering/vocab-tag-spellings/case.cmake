set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "preset")
set(QEL_FLOORS "preset")
# The check reports a file's faults rule by rule: string constants, macros, addresses, lists.
set(EXPECT "qel/preset/channelvalues.cpp:6: string constant \"name\" copies Zan::NameTag.*\
qel/preset/channelvalues.cpp:2: macro \"device\" copies Zan::DeviceTag.*\
qel/preset/channelvalues.cpp:8: address constant spells tag \"device\": Zan::DeviceTag.*\
qel/preset/channelvalues.cpp:10: list constant spells tag \"name\": Zan::NameTag")
