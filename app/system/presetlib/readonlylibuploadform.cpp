/*
 * Builds the widgets of the upload dialogs and switches them from the initial to the report state.
 * setUp must run first, since the widget pointers are null until then. The intro and button stacks
 * each hold two pages, the initial one at index 0 and the final one at index 1, and showReport
 * turns both together. uploadLibraryOf is separate from the form and converts the snapshot for the
 * upload model.
 */
#include "app/system/presetlib/readonlylibuploadform_p.h"

#include "app/system/kit/dialogsizing.h"

#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "qel/presetstore/presetlibsnapshot.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>

namespace {

constexpr int StatusColumn = 3;
constexpr int ErrorIconSize = 90;

// The form is no QObject and has no tr() of its own, so its texts are looked up in the context of
// ReadOnlyLibUploadDialog, whichever dialog shows them.
QString trForm(const char *text)
{
    return QCoreApplication::translate("ReadOnlyLibUploadDialog", text);
}

// Widgets made without a parent get one here: installing the layout hands them to the page, and
// the stack the page is added to then takes the page.
QWidget *page(const char *name, QLayout *layout)
{
    auto *made = new QWidget;
    made->setObjectName(QLatin1String(name));
    made->setLayout(layout);
    return made;
}

} // namespace

void ReadOnlyLibUploadForm::setUp(QDialog *dialog, Arrangement arrangement, const QString &instruction,
                                  const QString &uploadText, ReadOnlyLibFilteredUploadModel *model)
{
    dialog->setWindowTitle(trForm("Read-only Device Lib Upload..."));
    dialog->resize(Kos::Kep::openingDialogSize(dialog, QSize(781, 404)));

    introStack = new QStackedWidget(dialog);
    introStack->setObjectName(QStringLiteral("introStack"));
    instructionLabel = new QLabel(instruction);
    instructionLabel->setObjectName(QStringLiteral("instructionLabel"));
    instructionLabel->setWordWrap(true);
    auto *intro = new QHBoxLayout;
    intro->addWidget(instructionLabel);
    introStack->addWidget(page("introPage", intro));
    errorIcon = new QLabel(trForm("Error"));
    errorIcon->setObjectName(QStringLiteral("errorIcon"));
    const int iconSide = ZanGui::Scaler(dialog).px(ErrorIconSize);
    const QPixmap critical = dialog->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSide, iconSide);
    errorIcon->setPixmap(critical);
    // An icon may deliver a smaller pixmap than requested, so the label takes the pixmap's own
    // size and not iconSide.
    errorIcon->setFixedSize(critical.size());
    // Stays hidden unless showReport is told of a failure.
    errorIcon->hide();
    reportLabel = new QLabel(trForm("Update worked nicely everywhere..."));
    reportLabel->setObjectName(QStringLiteral("reportLabel"));
    reportLabel->setWordWrap(true);
    auto *report = new QHBoxLayout;
    report->addWidget(errorIcon);
    report->addWidget(reportLabel, 1);
    // Must be added after the intro page, because showReport selects it by index 1.
    introStack->addWidget(page("reportPage", report));

    summary = new QTextBrowser(dialog);
    summary->setObjectName(QStringLiteral("projectSummaryBrowser"));
    summary->setMinimumWidth(200);
    summary->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);

    table = new ZanGui::RowWiseHoverTableView(dialog);
    table->setObjectName(QStringLiteral("deviceTable"));
    table->setMinimumWidth(300);
    table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // Without tracking, mouse moves are reported only while a button is held, which is too little
    // for hover effects.
    table->setMouseTracking(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setProperty("hasHeader", true);
    table->verticalHeader()->hide();

    buttonStack = new QStackedWidget(dialog);
    buttonStack->setObjectName(QStringLiteral("buttonStack"));
    uploadButton = new QPushButton(uploadText);
    uploadButton->setObjectName(QStringLiteral("uploadButton"));
    cancelButton = new QPushButton(trForm("Cancel"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    closeButton = new QPushButton(trForm("Close"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto *initButtons = new QHBoxLayout;
    initButtons->addStretch();
    initButtons->addWidget(uploadButton);
    initButtons->addWidget(cancelButton);
    buttonStack->addWidget(page("initButtonPage", initButtons));
    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch();
    closeButtons->addWidget(closeButton);
    buttonStack->addWidget(page("closeButtonPage", closeButtons));

    auto *grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->addWidget(introStack, 0, 0, 1, 2);
    // The row between instruction and buttons takes the spare height. For a single device, summary
    // and table span rows 1 and 2, so the buttons move to row 3 and row 2 stretches.
    if (arrangement == Arrangement::SideBySide) {
        grid->addWidget(summary, 1, 0);
        grid->addWidget(table, 1, 1);
        grid->addWidget(buttonStack, 2, 0, 1, 2);
        grid->setRowStretch(1, 1);
    } else {
        grid->addWidget(summary, 1, 0, 2, 1);
        grid->addWidget(table, 1, 1, 2, 1);
        grid->addWidget(buttonStack, 3, 0, 1, 2);
        grid->setRowStretch(2, 1);
    }
    // Spare width is shared 2 to 3 between summary and table, the same ratio as their minimum
    // widths of 200 and 300.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);

    // The model comes first: the header has no section 0 to configure before it is set.
    table->setModel(model);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Follows the call for all sections, which would otherwise overwrite the mode of column 0.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(new ZanGui::ReadOnlyDelegate(table), table));
    // A column's delegate takes precedence over the table's, so the status column draws progress
    // bars while the others keep the read-only delegate.
    table->setItemDelegateForColumn(
        StatusColumn, new ZanGui::RowWiseHoverDelegateDecorator(new ZanGui::ProgressBarDelegate(table), table));
}

void ReadOnlyLibUploadForm::showReport(const QString &text, bool failed)
{
    introStack->setCurrentIndex(1);
    buttonStack->setCurrentIndex(1);
    // triggerUploads disabled the whole stack; without this the Close button on the new page could
    // not be clicked.
    buttonStack->setEnabled(true);
    errorIcon->setVisible(failed);
    reportLabel->setText(text);
}

DeviceLibUploadModel::Library uploadLibraryOf(const Qel::Kep::PresetLibSnapshot &snapshot)
{
    DeviceLibUploadModel::Library library;
    // A spec gets its key only when its first preset is appended, so a spec without presets is
    // absent from the result. One with three presets gets a list of three, in the snapshot's
    // order.
    for (auto it = snapshot.presets.begin(); it != snapshot.presets.end(); ++it)
        for (const auto &assigned : it.value())
            library[it.key()].append({assigned.first, assigned.second});
    return library;
}
