/*
 * Appends the EQ bands that custom controllers apply to a channel as extra rows below the bands
 * held in the preset tree. A row index splits at ownRowCount(): smaller rows go to EqTableModel,
 * the others become an index into m_bands. m_bands is a cache of what the watcher reports,
 * refilled when the address is set and on the watcher's two signals, so data() does not query the
 * watcher. A changed band count goes out as a model reset, changed values alone as dataChanged.
 */
#include "zangui/models/amp2eqtablemodel.h"

#include "qel/cuscon/devicewatcher.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QLocale>

#include <array>

namespace ZanGui {

namespace {

// The global preset of the logical-channel family, whose descriptions give the controller cells' units.
constexpr Zan::PresetTypeId GlobalPresetTypeId = 4001;

// Indexed by the numeric band type, so the order carries meaning: 4 reads Bell, 10 reads Allpass
// 12.
const std::array<const char *, 11> CusConTypeNames{
    "Low Pass 6",  "Low Pass 12",  "High Pass 6",  "High Pass 12", "Bell",      "Low Shelf 6",
    "Low Shelf 12", "High Shelf 6", "High Shelf 12", "Allpass 6",  "Allpass 12"};

QString cusConTypeName(int type)
{
    // An unknown number stays visible instead of indexing past the array: 11 reads "Type 11".
    if (type < 0 || type >= int(CusConTypeNames.size()))
        return QStringLiteral("Type %1").arg(type);
    return QString::fromLatin1(CusConTypeNames[type]);
}

} // namespace

Amp2EqTableModel::Amp2EqTableModel(const Qel::Cus::DeviceWatcher *watcher, const Zan::DeviceConfigRepo *repository,
                                   QObject *parent)
    : EqTableModel(parent), m_watcher(watcher), m_repository(repository)
{
    // Without a watcher m_bands stays empty and the table shows the channel's own bands alone.
    if (watcher) {
        connect(watcher, &Qel::Cus::DeviceWatcher::cusConDefinitionsChanged, this,
                &Amp2EqTableModel::onCusConDefinitionsChanged);
        connect(watcher, &Qel::Cus::DeviceWatcher::cusConValuesChanged, this, &Amp2EqTableModel::onCusConValuesChanged);
    }
}

void Amp2EqTableModel::setColours(const QColor &activeEq, const QColor &inactiveEq, const QColor &activeCusConEq)
{
    m_activeEq = activeEq;
    m_inactiveEq = inactiveEq;
    m_activeCusConEq = activeCusConEq;
    const int rows = rowCount();
    // An empty table has no last row to build an index for.
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int Amp2EqTableModel::rowCount(const QModelIndex &parent) const
{
    // With 4 own and 2 controller bands this gives 6; rows 4 and 5 are the controller rows.
    return parent.isValid() ? 0 : ownRowCount() + m_bands.size();
}

void Amp2EqTableModel::onAddressSet()
{
    updateCusConDefinitions();
}

// Can change the row count but emits no model signal, so the caller has to announce the change.
void Amp2EqTableModel::updateCusConDefinitions()
{
    const int k = m_watcher && !address().isEmpty() ? m_watcher->nCusConEqsOnChannel(address()) : 0;
    // Default bands hold the rows open, so that rowCount() and mayAddElement() count them before
    // their values are known.
    m_bands = QVector<Zan::CusConEqValue::Band>(k);
    // Values that are known already show at once; otherwise the rows wait for the next value change.
    if (k > 0) {
        const QVector<Zan::CusConEqValue::Band> known = m_watcher->cusConEqsForChannel(address());
        if (known.size() == k)
            m_bands = known;
    }
}

void Amp2EqTableModel::onCusConDefinitionsChanged()
{
    beginResetModel();
    updateCusConDefinitions();
    endResetModel();
}

void Amp2EqTableModel::onCusConValuesChanged()
{
    if (!m_watcher || address().isEmpty())
        return;
    const QVector<Zan::CusConEqValue::Band> bands = m_watcher->cusConEqsForChannel(address());
    // An empty list does not mean that the bands are gone; rows are removed through
    // onCusConDefinitionsChanged().
    if (bands.isEmpty())
        return;
    // Another number of bands changes the row count, which views may only learn through a reset.
    if (bands.size() != m_bands.size()) {
        beginResetModel();
        m_bands = bands;
        endResetModel();
        return;
    }
    m_bands = bands;
    const int n = ownRowCount();
    // The size is unchanged and not zero here, so the range is valid: n = 4 with 2 bands announces
    // rows 4 to 5.
    emit dataChanged(index(n, 0), index(n + m_bands.size() - 1, QualityColumn));
}

Qt::ItemFlags Amp2EqTableModel::flags(const QModelIndex &index) const
{
    // Neither selectable nor editable, as these bands have no item in the channel's preset tree.
    if (index.isValid() && index.row() >= ownRowCount())
        return Qt::ItemIsEnabled;
    return EqTableModel::flags(index);
}

bool Amp2EqTableModel::mayAddElement() const
{
    const Zan::TreeItem *root = rootItem();
    if (!root)
        return false;
    // The virtual rowCount() includes controller rows: with a maximum of 10, 7 own and 3
    // controller bands leave no room.
    return rowCount() < root->description()->connectionTo(tag()).maxElements;
}

QVariant Amp2EqTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int n = ownRowCount();
    const bool cusConRow = index.row() >= n;
    if (role == IsCusConRowRole)
        return cusConRow;
    if (!cusConRow) {
        if (role == Qt::ForegroundRole)
            return isRowActive(index.row()) ? m_activeEq : m_inactiveEq;
        return EqTableModel::data(index, role);
    }
    const int band = index.row() - n;
    if (band >= m_bands.size())
        return {};
    return cusConData(band, index.column(), role);
}

// bandIndex must lie within m_bands, which data() checks. Roles not handled here give an empty
// value and do not fall back to EqTableModel.
QVariant Amp2EqTableModel::cusConData(int bandIndex, int column, int role) const
{
    const Zan::CusConEqValue::Band &band = m_bands[bandIndex];
    switch (role) {
    case EditorTypeRole:
        return column == ActiveColumn ? QVariant(QStringLiteral("icon")) : QVariant();
    case RowRole:
        // The badge numbers of controller rows start one above their row.
        return ownRowCount() + bandIndex + 1;
    case Qt::ForegroundRole:
        return band.second ? m_activeCusConEq : m_inactiveEq;
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    const Zan::BiquadParam &p = band.first;
    // Six significant digits without group separators. Unlike the base's frequency cells, values
    // from 1000 on are not shortened to kilo.
    const auto number = [this, column](double value) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return QVariant(locale.toString(value, 'g', 6) + QLatin1Char(' ') + unitOfColumn(column));
    };
    switch (column) {
    case ActiveColumn:
        return band.second;
    case TypeColumn:
        return cusConTypeName(int(p.type));
    case FrequencyColumn:
        return number(p.freq);
    case GainColumn:
        return number(p.gain);
    case QualityColumn:
        return number(p.q);
    default:
        return {};
    }
}

// The unit is empty when the repository, the global preset, the column's tag or the item
// description is missing.
QString Amp2EqTableModel::unitOfColumn(int column) const
{
    const Zan::PresetDescription *global = m_repository ? m_repository->configByPresetTypeId(GlobalPresetTypeId) : nullptr;
    const Zan::Tag *tag = tagForColumn(column);
    const Zan::TreeItemDescription *item = global && tag ? global->itemDescriptionByXmlTag(*tag) : nullptr;
    return item ? item->unit() : QString();
}

} // namespace ZanGui
