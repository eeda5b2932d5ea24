#pragma once

// The form both add dialogs share: a list joined to an import button, a manage button, OK and Cancel.

#include "app/system/editors/definitionmanagerlink.h"

#include <QString>

class QAbstractItemModel;
class QDialog;
class QDialogButtonBox;
class QListView;

namespace AddDeviceForm {

struct Texts
{
    const char *objectName;
    QString title;
    const char *listName;
    const char *importName;
    QString importText;
    const char *manageName;
    QString manageText;
    bool innerBottomMarginZero;
};

struct Form
{
    QListView *list = nullptr;
    QDialogButtonBox *buttons = nullptr;
};

// Builds the form on the dialog and makes the connections both dialogs share, except to accept.
Form build(QDialog *dialog, QAbstractItemModel *model, const Texts &texts, const DefinitionManagerLink &manager);
bool hasExactlyOneSelectedRow(const QListView *list);
int firstSelectedRow(const QListView *list);

} // namespace AddDeviceForm
