namespace Qel {

// The faults: a field's key spelled again instead of taken from its constant.
void place(LoudspeakerSystemObject *system, double xM)
{
    system->set(QStringLiteral("ls.pos_x"), xM);
}

} // namespace Qel

// A column's key without a record prefix; SQL that names the column is no copy.
double slopeOf(const AutoEqObject &autoEq)
{
    const QString query = QStringLiteral("SELECT slope_db_octave FROM auto_eq");
    return autoEq.get(QStringLiteral("slope_db_octave")).toDouble();
}
