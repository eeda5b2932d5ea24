// Writes and reads fields by keys spelled as text next to typed FieldKey ones.
SpotMover::SpotMover(Qel::AbstractPersistentObject *object, Qel::FieldKey<double> keyX, Qel::FieldKey<double> keyY)
    : object(object)
    , keyX(keyX)
{
    object->set("spot_x", 0.0);
    object->set(keyY, 0.0);
    // An index into bits, not a field's key.
    bits.set(3);
    const Qel::FieldKey<double> member = Qel::memberKey(Qel::LsField::PosX);
    writeField(*object->child(2), QStringLiteral("spot_y"), 1.0);
    const double x = object->get("spot_x").toDouble();
    const bool aimed = object->variant({"spot_target"}).isNull();
    // The second get is std::get, whose 0 is a tuple-style index.
    const double y = object->get(keyY) + std::get<0>(offsets);
    const QVariant gain = readField(*object->child(2), QLatin1String("spot_gain"));
}
