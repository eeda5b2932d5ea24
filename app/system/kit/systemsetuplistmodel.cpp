/*
 * Lists either the frames or the cluster setups of one speaker system as rows of a variant type.
 * setSpeakerSystem copies the descriptions in, and data later picks a row's name or id through a
 * visitor, without going back to the library.
 */
#include "app/system/kit/systemsetuplistmodel.h"

#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"

namespace {

// Frames of a higher category are parts of a rig, not a way to set the system up.
constexpr int MaxOfferedFrameCategory = 1;

// One overload per alternative of Row; a new alternative needs its own or std::visit does not
// compile. Any role but display yields the id, which relies on data having refused all others.
struct RowText
{
    int role;

    QVariant operator()(const Qel::FrameDescription &frame) const
    {
        return role == Qt::DisplayRole ? frame.geometry.name : frame.geometry.id.toString();
    }
    QVariant operator()(const Qel::ClusterSetupDescription &setup) const
    {
        return role == Qt::DisplayRole ? setup.name : setup.setupId.toString();
    }
};

} // namespace

SystemSetupListModel::SystemSetupListModel(const Qel::SpeakerLibrary *library, QObject *parent)
    : QAbstractListModel(parent)
    , m_library(library)
{
}

SystemSetupListModel::~SystemSetupListModel() = default;

void SystemSetupListModel::setSpeakerSystem(const Qel::SpeakerSystemDescription &system)
{
    beginResetModel();
    m_rows.clear();
    if (system.hasRigging()) {
        for (const auto &id : system.allowedFrameIds()) {
            Qel::FrameDescription frame = m_library ? m_library->frameDescriptionByKey(id) : Qel::FrameDescription();
            // Categories 0 and 1 become rows; negative ones and those from 2 up are skipped.
            if (frame.frameCategory >= 0 && frame.frameCategory <= MaxOfferedFrameCategory)
                m_rows.append(std::move(frame));
        }
    } else {
        for (const auto &id : system.clusterSetupIdsComplete())
            m_rows.append(system.clusterSetup(id));
    }
    endResetModel();
}

int SystemSetupListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SystemSetupListModel::data(const QModelIndex &index, int role) const
{
    // Also guards the at() below, as a row outside m_rows fails this check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return QVariant();
    return std::visit(RowText{role}, m_rows.at(index.row()));
}
