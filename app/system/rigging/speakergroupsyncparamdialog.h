#pragma once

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

// Asks from which member a group key is taken for the whole group, and writes it on OK: a binder of the
// picked member's value, through the text path.
class SpeakerGroupSyncParamDialog : public QDialog, private Qel::FieldTextPath
{
    Q_OBJECT

public:
    SpeakerGroupSyncParamDialog(Qel::SpeakerGroupObject *group, const QString &key, QWidget *parent = nullptr);
    ~SpeakerGroupSyncParamDialog() override;

    void accept() override;

public slots:
    void updateButtonState();

private:
    QString m_key;
    QPointer<Qel::SpeakerGroupObject> m_group;
    SpeakerGroupSyncParamModel *m_model;
    ZanGui::RowWiseHoverTableView *m_table;
    QDialogButtonBox *m_buttons;
};
