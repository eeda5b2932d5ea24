#pragma once

#include <QAbstractListModel>
#include <QList>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

// The distinct input types of a preset's inputs in ascending order, one row each: the input's name as
// display text, the type as user data. Follows the preset by single-row removals and insertions, never
// moving a row that survives, so a combo box keeps its entry.
class EditInputSelectorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The preset must outlive the model.
    explicit EditInputSelectorModel(Zan::DPreset *preset, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void onPresetValueChanged(const Zan::TIAddr &address);
    void onPresetStructureChanged(const Zan::TIAddr &parent);
    void updateModelFromPreset();

    Zan::DPreset *m_preset;
    QList<int> m_inputTypes;
};
