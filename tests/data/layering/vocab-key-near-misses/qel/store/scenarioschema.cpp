// The schema defines the columns in SQL and names them as the tables spell them.
const char *const VertexColumns[] = {"pos_x", "pos_y", "pos_z"};
