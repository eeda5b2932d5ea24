/*
 * Builds a modal choice between cancelling, skipping and uploading again for presets found both in
 * a file and on a device. The constructor lays out the widgets, fills the list from the file side
 * of each duplicate pair and adapts the wording. The button slots copy the file coordinates into
 * one of two result lists and then accept, so the caller reads the lists after the dialog has
 * closed.
 */
#include "qel/sync/handlexoverduplicatesdialog.h"

#include "qel/preset/xoverpresetids.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringListModel>
#include <QVBoxLayout>

namespace Qel {

HandleXoverDuplicatesDialog::HandleXoverDuplicatesDialog(const Zan::XoverPresetInfoList &fileList,
                                                         QVector<Duplicate> duplicates, const QString &deviceName,
                                                         QAbstractItemDelegate *listDelegate, QWidget *parent)
    : QDialog(parent)
    , m_duplicates(std::move(duplicates))
{
    setObjectName(QStringLiteral("Qel__HandleXoverDuplicatesDialog"));
    resize(424, 387);
    setWindowTitle(tr("Re-Upload Presets?"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto *explanation = new QLabel(this);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto *list = new QListView(this);
    list->setObjectName(QStringLiteral("duplicateList"));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Auto-default is off for all three buttons, so keyboard focus on Cancel or Skip does not
    // redirect Enter: it triggers Re-Upload, the explicit default.
    cancel->setAutoDefault(false);
    auto *skip = new QPushButton(tr("Skip Presets"), this);
    skip->setObjectName(QStringLiteral("skipButton"));
    skip->setAutoDefault(false);
    auto *reupload = new QPushButton(tr("Re-Upload Presets"), this);
    reupload->setObjectName(QStringLiteral("reuploadButton"));
    reupload->setAutoDefault(false);
    reupload->setDefault(true);
    reupload->setProperty("vid4_style", QStringLiteral("accent"));
    buttons->addWidget(cancel);
    buttons->addWidget(skip);
    buttons->addWidget(reupload);
    layout->addLayout(buttons);

    QStringList rows;
    for (const Duplicate &duplicate : qAsConst(m_duplicates))
        rows.append(Amp2::htmlStringForInfo(fileList.infoByCoords(duplicate.first)));
    // A view does not own its model, so the dialog is made the parent and deletes it.
    list->setModel(new QStringListModel(rows, this));
    if (listDelegate) {
        // The view takes no ownership of a delegate either. Since the dialog will delete it, the
        // caller must not pass one that is shared with another view.
        listDelegate->setParent(this);
        list->setItemDelegate(listDelegate);
    }

    // With 3 duplicates out of 3 presets, skipping would leave nothing to upload, so the button is
    // hidden; with 2 out of 3 it stays.
    if (m_duplicates.size() == fileList.nPresets()) {
        explanation->setText(tr("This speaker library is already installed on \"%1\":").arg(deviceName));
        skip->hide();
    } else {
        explanation->setText(tr("The following presets are already installed on \"%1\":").arg(deviceName));
    }

    // Cancel only rejects, which leaves both result lists empty.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(skip, &QPushButton::clicked, this, &HandleXoverDuplicatesDialog::onSkip);
    connect(reupload, &QPushButton::clicked, this, &HandleXoverDuplicatesDialog::onReupload);
}

QVector<HandleXoverDuplicatesDialog::Coord> HandleXoverDuplicatesDialog::dddCoordsForDups() const
{
    QVector<Coord> coords;
    coords.reserve(m_duplicates.size());
    for (const Duplicate &duplicate : m_duplicates)
        coords.append(duplicate.first);
    return coords;
}

void HandleXoverDuplicatesDialog::onSkip()
{
    // Filled before accept(), because that call emits the dialog's closing signals and ends
    // exec().
    m_skip = dddCoordsForDups();
    accept();
}

void HandleXoverDuplicatesDialog::onReupload()
{
    m_reupload = dddCoordsForDups();
    accept();
}

} // namespace Qel
