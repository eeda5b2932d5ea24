/*
 * Fills an empty dialog with the widgets and connections the add dialogs share, and reads the
 * list's selection for them. build sets the model on the list before it returns, so the caller can
 * connect to the list's selection model at once; the accepted signal of the button box is left for
 * the caller to connect. The returned Form only points at widgets that the dialog owns.
 */
#include "app/system/editors/adddevicedialog_p.h"

#include "app/system/kit/dialogsizing.h"

#include "zan/common/iconcolourscheme.h"
#include "zangui/style/globalstyleparams.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace AddDeviceForm {

Form build(QDialog *dialog, QAbstractItemModel *model, const Texts &texts, const DefinitionManagerLink &manager)
{
    dialog->setObjectName(QLatin1String(texts.objectName));
    dialog->setWindowTitle(texts.title);
    dialog->resize(Kos::Kep::openingDialogSize(dialog, QSize(400, 300)));
    Form form;
    auto *outer = new QVBoxLayout(dialog);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    // No spacing, so that the list and the import button below it can look joined.
    inner->setSpacing(0);
    if (texts.innerBottomMarginZero) {
        QMargins margins = inner->contentsMargins();
        margins.setBottom(0);
        inner->setContentsMargins(margins);
    }
    form.list = new QListView(dialog);
    form.list->setObjectName(QLatin1String(texts.listName));
    form.list->setSelectionBehavior(QAbstractItemView::SelectRows);
    form.list->setProperty("joinWithBelow", true);
    form.list->setModel(model);
    form.list->setModelColumn(0);
    // Every row in sight, in the font of the scale: a library of a dozen systems needs no scrolling.
    Kos::Kep::keepListTallForRows(form.list, 12);
    auto *import = new QPushButton(texts.importText, dialog);
    import->setObjectName(QLatin1String(texts.importName));
    import->setProperty("joinWithAbove", true);
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        import->setIcon(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    inner->addWidget(form.list);
    inner->addWidget(import);
    outer->addLayout(inner);
    auto *manage = new QPushButton(texts.manageText, dialog);
    manage->setObjectName(QLatin1String(texts.manageName));
    outer->addWidget(manage);
    form.buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    form.buttons->setObjectName(QStringLiteral("buttonBox"));
    outer->addWidget(form.buttons);

    // Both callbacks are copied into the lambdas, so the manager reference need not outlive build;
    // an empty one makes its button do nothing.
    QObject::connect(import, &QPushButton::clicked, dialog, [dialog, run = manager.runImport] {
        if (run)
            run(dialog);
    });
    QObject::connect(manage, &QPushButton::clicked, dialog, [show = manager.show] {
        if (show)
            show();
    });
    QObject::connect(form.buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return form;
}

bool hasExactlyOneSelectedRow(const QListView *list)
{
    // A list without a model has no selection model; that counts as nothing selected.
    return list->selectionModel() && list->selectionModel()->selectedRows().size() == 1;
}

// Gives -1 when nothing is selected. With several rows, the result is the one the selection model
// lists first, not necessarily the topmost.
int firstSelectedRow(const QListView *list)
{
    const QModelIndexList rows = list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace AddDeviceForm
