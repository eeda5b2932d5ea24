#pragma once

#include <QWidget>

class ListenerAverageMemberModel;
class QPushButton;
class QTableView;

namespace ZanGui {
class PiePlot;
}

namespace Qel {
class ListenerObject;
class ListenerObjectsModel;
} // namespace Qel

// The page of an averaging group: its members and weights, a pie of the weights, and the two ways of
// replacing the members at once.
class LisoAveragePage : public QWidget
{
    Q_OBJECT

public:
    explicit LisoAveragePage(QWidget *parent = nullptr);
    ~LisoAveragePage() override;

    // Edits obj when it is an averaging group; any other object empties the page.
    void setObject(Qel::ListenerObject *obj);
    void init(Qel::ListenerObjectsModel *model);

    void updateButtonEnabledStates();
    void addMember();
    void updateAddEnabledState();
    void updatePiePlot();

    ListenerAverageMemberModel *memberModel() const { return m_members; }

private:
    Qel::ListenerObjectsModel *m_listeners = nullptr;
    ListenerAverageMemberModel *m_members;
    QTableView *m_membersTable;
    QPushButton *m_addButton;
    ZanGui::PiePlot *m_piePlot;
    QPushButton *m_allAreasButton;
    QPushButton *m_allPosButton;
};
