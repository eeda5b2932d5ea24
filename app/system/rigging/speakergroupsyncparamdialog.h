#pragma once

#include "qel/store/fieldspec.h"
#include "qel/store/fieldtextpath.h"

#include <QDialog>
#include <QPointer>

class QDialogButtonBox;
class SpeakerGroupSyncParamModel;

namespace ZanGui {
class RowWiseHoverTableView;
}

namespace Qel {
class SpeakerGroupObject;
}

// Asks from which member a group key (a calculated key the group syncs: Qel::CalcField::Rigging,
// Qel::reportedMemberKey(Qel::LsField::PosZ)) is taken for the whole group, and writes it on OK: a binder of
// the picked member's value, through the text path.
class SpeakerGroupSyncParamDialog : public QDialog, private Qel::FieldTextPath
{
    Q_OBJECT

public:
    template <class T>
    SpeakerGroupSyncParamDialog(Qel::SpeakerGroupObject *group, Qel::FieldKey<T> key, QWidget *parent = nullptr)
        : SpeakerGroupSyncParamDialog(group, Qel::FieldName(key), parent)
    {
    }
    ~SpeakerGroupSyncParamDialog() override;

    void accept() override;

public slots:
    void updateButtonState();

private:
    SpeakerGroupSyncParamDialog(Qel::SpeakerGroupObject *group, Qel::FieldName key, QWidget *parent);

    Qel::FieldName m_key;
    QPointer<Qel::SpeakerGroupObject> m_group;
    SpeakerGroupSyncParamModel *m_model;
    ZanGui::RowWiseHoverTableView *m_table;
    QDialogButtonBox *m_buttons;
};
