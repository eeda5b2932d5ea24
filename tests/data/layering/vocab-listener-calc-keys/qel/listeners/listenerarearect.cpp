namespace Qel {

// The faults: an area's keys spelled again instead of taken from their constants, in code and comment.
// A change of the length reaches "calc.l_total".
QSet<QString> ListenerAreaRect::apply(const RectShape &next)
{
    return writeAll({{RectField::Length, next.lengthM},
                     {QStringLiteral("rect.pos_x"), next.lengthM},
                     {QStringLiteral("pos_x"), next.placement.pos.x()}});
}

QVariant TrapeziumShape::cleaned(const QString &key, const QVariant &value) const
{
    return key == QLatin1String("geom2.pos_y") ? atLeastMin(value.toDouble()) : value;
}

// A table of plain texts spells the key as much as a wrapped literal does.
const struct {
    const char *radiusKey;
} writes[] = {{"geom.pos_x"}};

} // namespace Qel
