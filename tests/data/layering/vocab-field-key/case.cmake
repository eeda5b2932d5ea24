set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "scenario")
set(APP_FLOORS "system/views")
set(EXPECT "qel/scenario/stereopair.cpp:6: field key \"ls.pos_x\" spelled again: Qel::LsField::PosX.*\
qel/scenario/stereopair.cpp:15: field key \"slope_db_octave\" spelled again: Qel::AutoEqField::SlopeDbOctave.*\
app/system/views/speakermover.cpp:3: field key \"ls.pos_y\" spelled again: Qel::LsField::PosY.*\
app/system/views/speakermover.cpp:8: field key \"dsp.user_preset\" spelled again: Qel::DspField::UserPreset.*\
app/system/views/speakermover.cpp:12: field key \"mbrs.ls.pos_y\" spelled again: Qel::LsField::PosY.*\
app/system/views/speakermover.cpp:12: field key \"calc.mbrs.ls.pos_x\" spelled again: Qel::LsField::PosX")
