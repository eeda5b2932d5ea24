namespace Qel {

// The faults: a field's key spelled again instead of taken from its constant.
void place(LoudspeakerSystemObject *system, double xM)
{
    system->set(QStringLiteral("ls.pos_x"), xM);
}

} // namespace Qel
