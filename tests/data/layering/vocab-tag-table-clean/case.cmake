set(LIBRARIES "zan|qel|zangui|app")
set(ZAN_FLOORS "preset")
set(QEL_FLOORS "preset")
set(EXPECT "")
# All five entries read, none kept as text.
set(SAYS "the tag rules found nothing: none of the 5 tags of zan/preset/treetags.h is kept as text")
