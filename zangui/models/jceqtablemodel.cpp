/*
 * Adds a reset column to the EQ table and disables the rows beyond the number of bands the channel
 * can use. updateMaxEnabledEqId() keeps that number in m_maxEnabled, and flags() and data()
 * compare rows against it. It is recomputed on model resets, on stereo link changes of an input
 * and on new controller definitions. A reset restores one band from the base preset that the user
 * preset refers to, and the reset actions are enabled while there is such a preset.
 */
#include "zangui/models/jceqtablemodel.h"

#include "qel/cuscon/devicewatcher.h"
#include "qel/errors.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zangui/logging.h"

#include <QAction>
#include <QDebug>

#include <algorithm>

namespace ZanGui {

namespace {

bool isInput(const Zan::TIAddr &channel)
{
    // The empty test guards last().
    return !channel.isEmpty() && channel.last().first == Zan::InputTag;
}

} // namespace

JcEqTableModel::JcEqTableModel(Zan::DPreset *preset, const Zan::TIAddr &channel,
                               const Qel::Cus::DeviceWatcher *watcher, QObject *parent)
    : EqTableModel(parent), m_watcher(watcher)
{
    // The actions have to exist before updateResetActionsEnabled() goes through them.
    buildResetActions();
    if (preset) {
        const bool input = isInput(channel);
        connect(preset, &Zan::DPreset::valueChanged, this, [this, input](const Zan::TIAddr &changed) {
            if (input && changed.contains(Zan::StereoLinkTag))
                updateMaxEnabledEqId();
            if (changed == Qel::UserPresetContext::basePresetAddress())
                updateResetActionsEnabled();
        });
    }
    // Connected before setAddress() below, so that a model reset emitted there is not missed.
    connect(this, &QAbstractItemModel::modelReset, this, &JcEqTableModel::updateMaxEnabledEqId);
    if (watcher)
        connect(watcher, &Qel::Cus::DeviceWatcher::cusConDefinitionsChanged, this, &JcEqTableModel::updateMaxEnabledEqId);
    setAddress(preset, channel);
    // Follows setAddress(), because basePreset() starts from preset().
    updateResetActionsEnabled();
}

void JcEqTableModel::buildResetActions()
{
    for (int row = 0; row < MaxRows; ++row) {
        // The model is the parent and deletes the actions. The row is captured by value, so the
        // action at position i resets band i.
        auto *action = new QAction(tr("Reset"), this);
        connect(action, &QAction::triggered, this, [this, row] { resetEq(row); });
        m_resetActions.append(action);
    }
}

Zan::DPreset *JcEqTableModel::basePreset() const
{
    const Zan::DPreset *user = preset();
    const Zan::TIAddr base = Qel::UserPresetContext::basePresetAddress();
    // The user preset holds the base preset as a pointer value at a fixed address. A missing
    // address or a value of another type gives null.
    return user && user->hasAddress(base) ? user->readValue(base).value<Zan::DPreset *>() : nullptr;
}

void JcEqTableModel::updateResetActionsEnabled()
{
    const bool enabled = basePreset() != nullptr;
    for (QAction *action : qAsConst(m_resetActions))
        action->setEnabled(enabled);
}

int JcEqTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ResetColumn + 1;
}

QString JcEqTableModel::sectionHeader(int column) const
{
    return column == ResetColumn ? tr("Reset") : EqTableModel::sectionHeader(column);
}

void JcEqTableModel::updateMaxEnabledEqId()
{
    const Zan::DPreset *user = preset();
    const Zan::TIAddr &channel = address();
    int m = EqTableModel::rowCount();
    if (user && isInput(channel)) {
        const int i = channel.last().second;
        // A stereo link joins input n and n + 1 through the link of index n; both sides get the
        // smaller band count.
        const auto limitBy = [&](int link, int neighbour) {
            const Zan::TIAddr linkAddress = Zan::TIAddr{Zan::DeviceTag}.child(Zan::StereoLinkTag, link);
            const Zan::TIAddr other = channel.sibling(neighbour);
            if (link < 0 || !user->hasAddress(linkAddress) || !user->readValue(linkAddress).toBool()
                || !user->hasAddress(other))
                return;
            m = std::min(m, user->nChildren(other, Zan::EqTag));
        };
        // For input 3, link 2 may join it to input 2 and link 3 to input 4, so both are tried. For
        // input 0 the first call gets link -1 and leaves m as it is.
        limitBy(i - 1, i - 1);
        limitBy(i, i + 1);
    }
    // Controller bands use up slots from the end: 10 bands less 3 leave rows 0 to 6 enabled.
    if (m_watcher && !channel.isEmpty())
        m -= m_watcher->nCusConEqsOnChannel(channel);
    // More controller bands than rows would make the limit negative; 0 disables the whole table.
    m = std::max(0, m);
    if (m == m_maxEnabled)
        return;
    const int old = m_maxEnabled;
    // Stored before the signal, since views may ask flags() again while it is being delivered.
    m_maxEnabled = m;
    // Announces the rows around the moved limit: going from 10 to 7 in a table of 10 rows covers
    // rows 7 to 9. The cap at the last row can leave the range empty, and then nothing is emitted.
    const int last = std::min(std::max(old, m), rowCount() - 1);
    const int first = std::min(old, m);
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, ResetColumn));
}

Qt::ItemFlags JcEqTableModel::flags(const QModelIndex &index) const
{
    // Reset cells do not ask the base for flags, as they stand for no value of the band.
    Qt::ItemFlags result = index.column() == ResetColumn ? Qt::ItemIsEnabled | Qt::ItemIsEditable
                                                         : EqTableModel::flags(index);
    // Rows beyond the reset actions get no reset cell to press.
    if (index.row() >= m_maxEnabled || (index.column() == ResetColumn && !resetAction(index.row())))
        result &= ~Qt::ItemIsEnabled;
    return result;
}

QVariant JcEqTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.column() == ResetColumn) {
        switch (role) {
        case ValueListRole:
            // The cell hands out the action itself; triggering it runs resetEq() for this row.
            if (QAction *action = resetAction(index.row()))
                return QVariant::fromValue(action);
            return {};
        case EditorTypeRole:
            return QStringLiteral("button");
        case ButtonTypeRole:
            return QStringLiteral("reset");
        default:
            break;
        }
    }
    // Beyond the limit a band reads as off in this role, whatever the preset stores; the other
    // roles still give the stored state.
    if (index.column() == ActiveColumn && role == RawValueRole && index.row() >= m_maxEnabled)
        return false;
    return EqTableModel::data(index, role);
}

void JcEqTableModel::resetEq(int row)
{
    qCDebug(lcWidgets) << "Resetting EQ" << row;
    Zan::DPreset *user = preset();
    const Zan::DPreset *base = basePreset();
    // The actions are disabled without a base preset, but a direct call can still arrive here.
    if (!user || !base || address().isEmpty()) {
        qCWarning(lcWidgets) << "No base preset to reset EQ" << row << "from";
        return;
    }
    // Caught here because this runs as a slot, and Qt does not support exceptions that leave a
    // slot.
    try {
        Qel::Pup::restoreEqValues(user, base, address().child(Zan::EqTag, row));
    } catch (const Qel::Pup::UserPresetError &error) {
        qCWarning(lcWidgets).noquote() << "EQ" << row << "not reset:" << error.message();
        return;
    }
    // A restore can change several values of the band, so the whole row is announced.
    emit dataChanged(index(row, 0), index(row, ResetColumn));
}

} // namespace ZanGui
