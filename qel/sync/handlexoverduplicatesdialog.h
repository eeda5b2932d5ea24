#pragma once

#include "zan/device/xoverpresetinfolist.h"

#include <QDialog>
#include <QPair>
#include <QVector>

class QAbstractItemDelegate;

namespace Qel {

// Lists the crossover presets of a file that the device already holds and lets the user skip them,
// upload them again into their slots, or cancel.
class HandleXoverDuplicatesDialog : public QDialog
{
    Q_OBJECT
public:
    using Coord = Zan::XoverPresetInfoList::Coord;
    using Duplicate = QPair<Coord, Coord>;

    // The duplicates are (file coordinates, device coordinates). The list's rows are HTML; the delegate
    // that draws them (may be null) becomes the dialog's child.
    HandleXoverDuplicatesDialog(const Zan::XoverPresetInfoList &fileList, QVector<Duplicate> duplicates,
                                const QString &deviceName, QAbstractItemDelegate *listDelegate,
                                QWidget *parent = nullptr);

    // Set by the button that closed the dialog: the file coordinates of every duplicate.
    const QVector<Coord> &skipList() const { return m_skip; }
    const QVector<Coord> &reuploadList() const { return m_reupload; }
    QVector<Coord> dddCoordsForDups() const;

public slots:
    void onSkip();
    void onReupload();

private:
    QVector<Duplicate> m_duplicates;
    QVector<Coord> m_skip;
    QVector<Coord> m_reupload;
};

} // namespace Qel
