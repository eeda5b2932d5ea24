void LisoAreaGeomPageRect::build()
{
    // An editor's key table names its keys through the constants too.
    addBox(grid, 1, 2, {"heightBox", "rect.pos_z", heightLabel(), 0, 100, true}, m_connector, this);
    addBox(grid, 5, 0, {"frontBox", "calc.fl_x", tr("x = "), -1000, 1000, false}, m_connector, this);
}

void LisoAreaGeomPageRect::bindMembers()
{
    m_connector->add(QStringLiteral("calc.mbrs.calc.base_setup"), m_setupBox);
    m_connector->add(QStringLiteral("dir_phi"), m_phiBox);
}
