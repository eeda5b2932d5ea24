namespace Qel {

// Spellings that look like a copied word and are none.

// Tags taken from their home, an address with a computed part, a list of scenario keys that holds a
// word that reads like a tag, strings that are no tags.
const Zan::TIAddr OutputNameAddress{OutputTag, NameTag};
#define VERSION_TEXT "1.0"
const std::string Version = "1.0";
const QStringList ShownKeys{QStringLiteral("name"), QStringLiteral("ls.pos_x")};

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

} // namespace Qel
