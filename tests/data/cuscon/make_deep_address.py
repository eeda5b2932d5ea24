#!/usr/bin/python3
"""handmade.cvcd with its first connection's address made "/device" and 114,999 "/input[1]" steps.

Parsed in quadratic time, the file (just under the reader's 1 MB bound) froze the window for 78 s.
Run with Debian's interpreter from this folder: /usr/bin/python3 make_deep_address.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = 115000

with open(os.path.join(HERE, 'handmade.cvcd'), encoding='utf-8') as f:
    text = f.read()
old = '"address": "/device/input[1]"'
assert text.count(old) == 1
with open(os.path.join(HERE, 'address-115000-steps.cvcd'), 'w', encoding='utf-8') as f:
    f.write(text.replace(old, '"address": "/device' + '/input[1]' * (STEPS - 1) + '"'))
