#pragma once

// Asks before speaker presets are deleted from an amplifier: lists them, says how many the local library
// could not restore, and warns when a channel uses one of them.

#include "zan/device/xoverpresetinfoprovider.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QListView;

namespace KrelCon {

class ConfirmDeleteXoversDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDeleteXoversDialog(const QVector<Zan::XoverPresetInfoProvider::Info> &records, const QString &deviceName,
                              bool inUse, int notInLibrary, QWidget *parent = nullptr);

    // The explanation for that many records of which notInLibrary the local library lacks.
    static QString explanationText(int count, int notInLibrary, const QString &deviceName);

    QLabel *explanation() const { return m_explanation; }
    QLabel *useWarning() const { return m_useWarning; }
    QListView *list() const { return m_list; }

private:
    QLabel *m_explanation;
    QListView *m_list;
    QLabel *m_useWarning;
};

} // namespace KrelCon
