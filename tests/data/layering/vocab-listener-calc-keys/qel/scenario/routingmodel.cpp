namespace Qel {

// A routing row's column named as a key: the constant is the spelling, also where SQL names it.
QString portOf(const AbstractPersistentObject &routing)
{
    query.prepare(QStringLiteral("SELECT out_port_id FROM routing WHERE id=?;"));
    return routing.get(QStringLiteral("out_port_id")).toString();
}

} // namespace Qel
