set(LIBRARIES "zan|qel|zangui|app")
set(QEL_FLOORS "store|listeners|scenario")
set(APP_FLOORS "system/editors")
set(EXPECT "qel/listeners/listenerarearect.cpp:4: field key \"calc.l_total\" spelled again: Qel::CalcField::LTotal \\(qel/listeners/listenerfieldkeys.h\\).*\
qel/listeners/listenerarearect.cpp:8: field key \"rect.pos_x\" spelled again: Qel::RectField::Length.*\
qel/listeners/listenerarearect.cpp:9: field key \"pos_x\" spelled again: Qel::ListenerField::PosX.*\
qel/listeners/listenerarearect.cpp:14: field key \"geom2.pos_y\" spelled again: Qel::TrapeziumField::BackWidth.*\
qel/listeners/listenerarearect.cpp:20: field key \"geom.pos_x\" spelled again: Qel::SectorField::Radius.*\
qel/scenario/routingmodel.cpp:7: field key \"out_port_id\" spelled again: Qel::RoutingField::OutPortId.*\
qel/store/scenariosignalfilter.cpp:4: field key \"calc.warnings\" spelled again: Qel::CalcField::Warnings \\(qel/store/commonfieldkeys.h\\).*\
app/system/editors/lisoareageompagerect.cpp:4: field key \"rect.pos_z\" spelled again: Qel::RectField::Rise.*\
app/system/editors/lisoareageompagerect.cpp:5: field key \"calc.fl_x\" spelled again: Qel::CalcField::FlX.*\
app/system/editors/lisoareageompagerect.cpp:10: field key \"calc.mbrs.calc.base_setup\" spelled again: Qel::CalcField::BaseSetup \\(qel/scenario/fieldkeys.h\\).*\
app/system/editors/lisoareageompagerect.cpp:11: field key \"dir_phi\" spelled again: Qel::ListenerField::DirPhi")
