#pragma once

#include "qel/sync/uploadprompter.h"

#include <functional>

class QAbstractItemDelegate;

namespace Qel {

// Upload questions and messages as QMessageBoxes.
class MessageBoxPrompter : public UploadPrompter
{
public:
    bool ask(QWidget *parent, const Box &box, const QString &acceptButton, bool cancelIsDefault) override;
    void tell(QWidget *parent, const Box &box, Button button) override;
    DuplicatesAnswer handleDuplicates(QWidget *parent, const Zan::XoverPresetInfoList &fileList,
                                      const QVector<Duplicate> &duplicates, const QString &deviceName) override;

    // Makes the delegate that draws the HTML rows of the duplicates dialog (the widget kit's); without
    // one the rows show as plain text.
    void setListDelegateFactory(std::function<QAbstractItemDelegate *()> factory);

    // The one the program uses when none is handed in.
    static MessageBoxPrompter *instance();

private:
    std::function<QAbstractItemDelegate *()> m_delegateFactory;
};

} // namespace Qel
