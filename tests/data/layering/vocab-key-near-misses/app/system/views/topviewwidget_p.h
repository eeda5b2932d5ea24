// Prefixes and keys built around a constant are no copies.
bool isRelevantChange(const QString &key)
{
    static const QStringList keys{Qel::ListenerField::DirPhi, Qel::CalcField::LTotal};
    return key.startsWith(QLatin1String("pos_")) || key.startsWith(QStringLiteral("calc.mbrs.")) || keys.contains(key)
           || key == QStringLiteral("calc.cmpts.%1.mount_angle").arg(0) || key == QLatin1String("calc.");
}
