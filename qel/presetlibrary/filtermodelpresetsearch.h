#pragma once

#include <QSortFilterProxyModel>

namespace Qel {

class LocalPresetLibraryGlobalModel;
class PresetObject;

// Keeps the library presets whose name, base preset, speaker system or component geometries contain
// the search text (case ignored); the virtual-matrix preset never shows. Rows keep the store's order.
class FilterModelPresetSearch : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The model is not owned.
    explicit FilterModelPresetSearch(LocalPresetLibraryGlobalModel *globalModel, QObject *parent = nullptr);
    ~FilterModelPresetSearch() override;

    void setSearchString(const QString &text);
    QString searchString() const { return m_searchString; }

    // The preset's row through the filter; -1 when it has no source row or is filtered out.
    int rowForPreset(const PresetObject *preset) const;
    // Not the virtual-matrix preset (id 1).
    static bool isActualPreset(const PresetObject *preset);
    bool matchesSearchString(const PresetObject *preset) const;
    bool matches(const QString &text) const;
    // Every library preset but the virtual-matrix one, whatever the search.
    int nActualPresets() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    LocalPresetLibraryGlobalModel *m_globalModel;
    QString m_searchString;
};

} // namespace Qel
