#pragma once

#include "app/designer/editors/eqeditor.h"

#include "zan/preset/tiaddr.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListView;

namespace Zan {
class DPreset;
}

// Copies the EQs of one channel to the chosen sibling channels of the same preset. In a filtered view only
// the EQs of that kind are replaced and the others kept; unfiltered, all are replaced and take the
// target output's kind.
class CopyEqsToSiblingsDialog : public QDialog
{
    Q_OBJECT

public:
    CopyEqsToSiblingsDialog(Zan::DPreset *preset, const Zan::TIAddr &addr, EqEditor::EqFilter filter,
                            const QString &elementName, QWidget *parent = nullptr);

    QListView *listView() const { return m_listView; }

public slots:
    void accept() override;

private:
    void copyTo(const Zan::TIAddr &target);

    Zan::DPreset *m_preset;
    Zan::TIAddr m_addr;
    EqEditor::EqFilter m_filter;
    QListView *m_listView;
    QLabel *m_warningText;
    QDialogButtonBox *m_buttonBox;
};
