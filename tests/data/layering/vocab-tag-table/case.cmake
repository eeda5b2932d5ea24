set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "preset")
set(QEL_FLOORS "preset")
# The tags read from the X-macro list; a string constant, an array and a std::array of them reported.
set(EXPECT "qel/preset/bandtags.cpp:6: string constant \"gain\" copies Zan::GainTag.*\
qel/preset/bandtags.cpp:8: array spells tag \"gain\": Zan::GainTag.*\
qel/preset/bandtags.cpp:10: array spells tag \"gain\": Zan::GainTag")
set(SAYS "the tag rules found 3 tag\\(s\\) kept as text")
