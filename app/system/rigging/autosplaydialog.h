#pragma once

#include <QDialog>
#include <QModelIndexList>
#include <QVector>

class AudienceInSightOfSpeakerModel;
class QDialogButtonBox;
class QListView;

namespace Qel {
class ListenerAreaObject;
class LoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

// Asks which of the areas in sight of the system the splay should cover; all are chosen at first.
class AutoSplayDialog : public QDialog
{
    Q_OBJECT

public:
    AutoSplayDialog(Qel::ScenarioDbManager *manager, Qel::LoudspeakerSystemObject *system, QWidget *parent = nullptr);
    ~AutoSplayDialog() override;

    // In the order of the selection; only areas.
    QVector<Qel::ListenerAreaObject *> selectedAreas() const;

public slots:
    void updateButtonState();

private:
    QModelIndexList selectedListIndexes() const;

    AudienceInSightOfSpeakerModel *m_model;
    QListView *m_list;
    QDialogButtonBox *m_buttons;
};
