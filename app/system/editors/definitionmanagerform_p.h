#pragma once

// The form both definition managers share: a table of the installed definitions with uninstall
// buttons, and the install button below it.

#include <QHeaderView>
#include <QString>

#include <initializer_list>

class QAbstractItemModel;
class QDialog;
class QPushButton;
class QTableView;

namespace ZanGui {
class DescriptionFileManagerDelegate;
}

namespace DefinitionManagerForm {

struct Section
{
    int column;
    QHeaderView::ResizeMode mode;
    int widthPx; // design pixels; 0 leaves the width to the mode
};

struct Form
{
    QTableView *table;
    ZanGui::DescriptionFileManagerDelegate *delegate;
    QPushButton *install;
};

// Sizes in design pixels: at a larger scale the names would otherwise be cut to a letter or two.
Form build(QDialog *dialog, const QSize &designSize, const char *tableName, QAbstractItemModel *model,
           std::initializer_list<Section> sections, const QString &installText);

} // namespace DefinitionManagerForm
