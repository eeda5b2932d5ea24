#pragma once

#include <QDialog>
#include <QList>

class PresetManager;
class QDialogButtonBox;
class QLabel;
class QListView;
class QStringListModel;

namespace Qel {
class MeasurementListModel;
}

namespace ZanGui {
class ExtendedBusyAnimation;
}

// Removes, in one step, the measurements no preset of the project uses: all are offered selected, the
// user unselects those to keep. A removal that fails does not stop the others; one box names them.
class MeasurementCleanUpDialog : public QDialog
{
    Q_OBJECT

public:
    MeasurementCleanUpDialog(PresetManager *manager, QWidget *parent = nullptr);

    // Starts the search for unused measurements, then runs the dialog.
    int exec() override;
    // Removes the selected measurements, then accepts.
    void accept() override;

    // The busy overlay's style, the designer palette's (which lies on this folder's floor; a test
    // holds both equal).
    static QString busyStyleSheet();

    QListView *listView() const { return m_list; }

private:
    void showUnused(const QList<int> &ids);

    PresetManager *m_manager;
    Qel::MeasurementListModel *m_measurements;
    ZanGui::ExtendedBusyAnimation *m_busy;
    QLabel *m_label;
    QListView *m_list;
    QDialogButtonBox *m_buttons;
    QStringListModel *m_names;
    QList<int> m_unused;
};
