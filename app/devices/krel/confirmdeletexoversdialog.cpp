/*
 * Puts the question together in the constructor from the records and counts it is given. It
 * deletes nothing itself: the buttons only end the dialog as accepted or rejected, and the caller
 * acts on that result. The wording comes from explanationText, a static function of the counts and
 * the device name, so it can be had without a dialog.
 */
#include "app/devices/krel/confirmdeletexoversdialog.h"

#include "qel/preset/xoverpresetids.h"
#include "zangui/delegates/htmldelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace KrelCon {

ConfirmDeleteXoversDialog::ConfirmDeleteXoversDialog(const QVector<Zan::XoverPresetInfoProvider::Info> &records,
                                                     const QString &deviceName, bool inUse, int notInLibrary,
                                                     QWidget *parent)
    : QDialog(parent),
      m_explanation(new QLabel(this)),
      m_list(new QListView(this)),
      m_useWarning(new QLabel(tr("WARNING: Some of the presets are currently in use."), this))
{
    setObjectName(QStringLiteral("ConfirmDeleteXoversDialog"));
    setWindowTitle(tr("Delete Speaker Presets?"));
    resize(387, 380);
    m_explanation->setObjectName(QStringLiteral("explanation"));
    m_explanation->setWordWrap(true);
    // The total is taken from the records themselves, so text and list agree; notInLibrary comes
    // from the caller and is expected to lie between 0 and that total.
    m_explanation->setText(explanationText(records.size(), notInLibrary, deviceName));
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    QStringList lines;
    for (const auto &record : records)
        lines << Qel::Amp2::htmlStringForInfo(record);
    // A view takes ownership of neither its model nor its delegate, so both get the list as parent
    // and go with it. The lines are HTML, which the delegate is there to draw; the default one
    // would show the markup.
    m_list->setModel(new QStringListModel(lines, m_list));
    m_list->setItemDelegate(new ZanGui::HtmlDelegate(m_list));
    m_useWarning->setObjectName(QStringLiteral("useWarningLabel"));
    m_useWarning->setWordWrap(true);
    m_useWarning->setProperty("isWarning", true);
    // Hidden, the warning takes no room in the layout.
    m_useWarning->setVisible(inUse);

    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *remove = new QPushButton(tr("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setProperty("vid4_style", QStringLiteral("destructive"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // The layout's own minimum and maximum bound the dialog, so the size asked for above holds
    // only within them.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addWidget(m_explanation);
    layout->addWidget(m_list);
    layout->addWidget(m_useWarning);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
}

// The order of the tests matters. Zero comes first, or an empty list with (0, 0) would count as
// "all missing". One of one is tested before all of many to get the singular, and both before the
// single missing one, or (1, 1) would read "One of them". So (3, 0) takes the first text, (3, 3)
// the third, (3, 1) the fourth and (3, 2) the last, with "2 of them".
QString ConfirmDeleteXoversDialog::explanationText(int count, int notInLibrary, const QString &deviceName)
{
    if (notInLibrary == 0)
        return tr("Remove the following preset(s) from %1?", nullptr, count).arg(deviceName);
    if (notInLibrary == count && count == 1)
        return tr("Delete the following preset from %1? It is not found in the local library and can only be "
                  "restored with the proper file.")
            .arg(deviceName);
    if (notInLibrary == count)
        return tr("Delete the following presets from %1? They are not found in the local library and can only be "
                  "restored with the proper file.")
            .arg(deviceName);
    if (notInLibrary == 1)
        return tr("Delete the following presets from %1? One of them is not found in the local library and can only "
                  "be restored with the proper file.")
            .arg(deviceName);
    return tr("Delete the following presets from %1? %2 of them are not found in the local library and can only be "
              "restored with the proper file.")
        .arg(deviceName)
        .arg(notInLibrary);
}

} // namespace KrelCon
