bool movesUp(const QString &key)
{
    return key == QLatin1String("ls.pos_y");
}

bool changesPreset(const QString &key)
{
    return key == Qel::LsField::PosX || key == QLatin1String("dsp.user_preset");
}

// A speaker group's member keys hold the member's key.
const QStringList GroupKeys{QStringLiteral("mbrs.ls.pos_y"), QStringLiteral("calc.mbrs.ls.pos_x")};
