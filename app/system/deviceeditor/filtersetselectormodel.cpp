/*
 * Serves a speaker system's filtersets as a flat, read-only list. setSpeakerSystem swaps the whole
 * list inside a model reset, so attached views drop their old indexes.
 */
#include "app/system/deviceeditor/filtersetselectormodel.h"

#include "qel/speakers/speakersystemdescription.h"

#include <algorithm>

FiltersetSelectorModel::FiltersetSelectorModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void FiltersetSelectorModel::setSpeakerSystem(const Qel::SpeakerSystemDescription &description)
{
    beginResetModel();
    m_filtersets = description.filtersets();
    // The user role would have no id to give for these entries, so they never become rows.
    m_filtersets.erase(std::remove_if(m_filtersets.begin(), m_filtersets.end(),
                                      [](const Qel::FiltersetDescription &set) { return set.id.isEmpty(); }),
                       m_filtersets.end());
    endResetModel();
}

int FiltersetSelectorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_filtersets.size();
}

QVariant FiltersetSelectorModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows out of range and indexes of other models, so at() below gets a row that
    // exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Qel::FiltersetDescription &set = m_filtersets.at(index.row());
    switch (role) {
    case Qt::UserRole:
        return set.id.toString();
    case Qt::DisplayRole:
        return set.name.isEmpty() ? QStringLiteral("?") : set.name;
    default:
        return {};
    }
}
