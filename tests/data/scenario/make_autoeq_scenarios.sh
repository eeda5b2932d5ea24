#!/bin/sh
# The scenario whose one auto_eq_biquad row has a frequency of 1.0e+308: it opened without a word and
# Auto EQ... then ended the program. Run from this folder.
set -e
cp v17.cvp autoeq-band-1e308.cvp
sqlite3 autoeq-band-1e308.cvp "UPDATE auto_eq_biquad SET freq = 1.0e308;"
