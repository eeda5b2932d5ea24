/*
 * Mirrors the input types found in the preset as a sorted list without duplicates. The preset's
 * signals are filtered by address, and whatever passes leads to updateModelFromPreset, which
 * compares the list with the preset and announces only the differences.
 */
#include "app/designer/plots/editinputselectormodel.h"

#include "qel/preset/inputtypes.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <algorithm>

namespace {

// Built on first use, so it does not depend on the tags being initialised before this file's own
// globals. The wildcard stands for the input's index.
const Zan::TIBAddr &inputTypesAddress()
{
    static const Zan::TIBAddr address = Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}, Zan::InputTypeTag};
    return address;
}

const Zan::TIAddr &deviceAddress()
{
    static const Zan::TIAddr address = Zan::TIAddr{Zan::DeviceTag};
    return address;
}

} // namespace

EditInputSelectorModel::EditInputSelectorModel(Zan::DPreset *preset, QObject *parent)
    : QAbstractListModel(parent)
    , m_preset(preset)
{
    Q_ASSERT(preset);
    connect(preset, &Zan::DPreset::valueChanged, this, &EditInputSelectorModel::onPresetValueChanged);
    connect(preset, &Zan::DPreset::structureChanged, this,
            [this](const Zan::TIAddr &parent) { onPresetStructureChanged(parent); });
    connect(preset, &Zan::DPreset::presetChanged, this, &EditInputSelectorModel::updateModelFromPreset);
    updateModelFromPreset();
}

int EditInputSelectorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_inputTypes.size();
}

QVariant EditInputSelectorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_inputTypes.size())
        return {};
    const int type = m_inputTypes.at(index.row());
    if (role == Qt::DisplayRole)
        return Qel::NameForHwInput.value(static_cast<Zan::Inputtype>(type));
    if (role == Qt::UserRole)
        return type;
    return {};
}

void EditInputSelectorModel::onPresetValueChanged(const Zan::TIAddr &address)
{
    if (inputTypesAddress().contains(address))
        updateModelFromPreset();
}

void EditInputSelectorModel::onPresetStructureChanged(const Zan::TIAddr &parent)
{
    // Only a change directly below the device matters, as that is where the inputs hang.
    if (parent == deviceAddress())
        updateModelFromPreset();
}

// Removes first, then inserts. With rows 1, 3, 5 and preset types 5, 2, 1, 1, row 3 goes and 2 is
// inserted at row 1, giving 1, 2, 5.
void EditInputSelectorModel::updateModelFromPreset()
{
    QList<int> present;
    for (const QVariant &value : Zan::TreeItemAddressHelper::readList(m_preset, inputTypesAddress())) {
        bool ok = false;
        // A value that is not an int is converted, and one that cannot be converted counts as type
        // 0.
        const int type = value.userType() == QMetaType::Int ? value.toInt() : value.toInt(&ok);
        present.append(value.userType() == QMetaType::Int || ok ? type : 0);
    }
    // The binary search below needs sorted input.
    std::sort(present.begin(), present.end());

    // The row advances only when it is kept, because a removal moves the next entry into the same
    // place.
    for (int row = 0; row < m_inputTypes.size();) {
        if (std::binary_search(present.cbegin(), present.cend(), m_inputTypes.at(row))) {
            ++row;
            continue;
        }
        beginRemoveRows(QModelIndex(), row, row);
        m_inputTypes.removeAt(row);
        endRemoveRows();
    }
    for (int type : qAsConst(present)) {
        if (m_inputTypes.contains(type))
            continue;
        // Inserting before the first larger type keeps the list ascending. The contains test above
        // has already dropped repeats.
        const int row = int(std::upper_bound(m_inputTypes.cbegin(), m_inputTypes.cend(), type) - m_inputTypes.cbegin());
        beginInsertRows(QModelIndex(), row, row);
        m_inputTypes.insert(row, type);
        endInsertRows();
    }
}
