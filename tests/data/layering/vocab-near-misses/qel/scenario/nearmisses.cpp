namespace Qel {

// Spellings that look like a copied word and are none.

// Tags taken from their home, an address with a computed part, a list of scenario keys that holds a
// word that reads like a tag, strings that are no tags.
const Zan::TIAddr OutputNameAddress{OutputTag, NameTag};
#define VERSION_TEXT "1.0"
const std::string Version = "1.0";
const QStringList ShownKeys{QStringLiteral("name"), QStringLiteral("pos_x")};

Zan::TIAddr outputAddress(int output)
{
    const Zan::TIAddr address{"output", output};
    return address;
}

// Numbers that are no device types: a list of counts that holds an id's value, a list built from a
// name, a type read from a record, a kind of another sort.
const QList<int> Counts = QList<int>{1, 2, 273};
QList<int> targets(int output)
{
    return QList<int>{output};
}
Zan::DeviceTypeId typeOf(const QSqlRecord &record)
{
    return Zan::DeviceTypeId(record.value(3).toInt());
}
bool isLine(int kind)
{
    return kind == 3;
}

// Sums that are not the grid, messages with their area.
constexpr int Padded = 8192 + 16;
constexpr int Longer = 18192 + 1;
void report(int bins)
{
    qCDebug(lcScenario) << "grid of" << bins;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).warning(lcScenario) << "grid of" << bins;
}

// A field's key from its constant; the column alone, a key of another record that ends like it, a record
// prefix and SQL that names the column are no copies.
const QString XKey = LsField::PosX;
const QStringList NotTheKey{QStringLiteral("pos_x"), QStringLiteral("calc.cmpts.2.pos_x"), QStringLiteral("ls.")};
const QString Query = QStringLiteral("SELECT ls.pos_x FROM device_loudspeaker_system AS ls");

// Integers that are no unique ids: a count computed from an id, a flow named like one, features;
// and an id of the one type.
int connections(const Zan::Device *device, const Zan::TIAddr &address)
{
    const int n = control.nConnectionsTo(device->uniqueId(), address);
    int fluid = 0;
    quint32 features = 0;
    Zan::DeviceUniqueId m_deviceUid = device->uniqueId();
    return n + fluid + int(features);
}

} // namespace Qel
