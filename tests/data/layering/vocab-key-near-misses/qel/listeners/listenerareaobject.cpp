namespace Qel {

// SQL and longer texts hold a column's name without being a key.
void ListenerAreaObject::removeFromDb()
{
    query.prepare(QStringLiteral("SELECT pos_x, pos_y FROM listener_object_geometry WHERE vertex_no=?;"));
    const QString rotated = QStringLiteral("dir_phi_deg");
    const QString record = QStringLiteral("geom2");
    setInternal(RectField::Length, 1.0);
}

} // namespace Qel
