// zan does not see qel's keys: a column it names for itself is its own.
double xOf(const QSqlRecord &record)
{
    return record.value(QStringLiteral("pos_x")).toDouble();
}
