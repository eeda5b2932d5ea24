/*
 * Fills an empty dialog with a table above an install button and returns the widgets the caller
 * has to connect. Both definition managers call build once, from their constructors. Everything
 * created is owned through the dialog, so the returned pointers are borrowed.
 */
#include "app/system/editors/definitionmanagerform_p.h"

#include "zan/common/iconcolourscheme.h"
#include "zangui/delegates/descriptionfilemanagerdelegate.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace DefinitionManagerForm {

Form build(QDialog *dialog, const QSize &designSize, const char *tableName, QAbstractItemModel *model,
           std::initializer_list<Section> sections, const QString &installText)
{
    const ZanGui::Scaler scaler(dialog);
    dialog->resize(scaler.px(designSize.width()), scaler.px(designSize.height()));
    auto *column = new QVBoxLayout(dialog);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);

    auto *table = new QTableView(dialog);
    table->setObjectName(QLatin1String(tableName));
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setProperty("joinWithBelow", true);
    table->setProperty("hasHeader", true);
    table->verticalHeader()->hide();
    // Though hidden, the vertical header still sets the row height, here 60 design pixels.
    table->verticalHeader()->setDefaultSectionSize(scaler.px(60));
    // Set before the loop below: the header has no sections until it has a model, and
    // setSectionResizeMode needs an existing section.
    table->setModel(model);
    QHeaderView *header = table->horizontalHeader();
    header->setDefaultSectionSize(scaler.px(120));
    header->setHighlightSections(false);
    for (const Section &s : sections) {
        header->setSectionResizeMode(s.column, s.mode);
        if (s.widthPx > 0)
            header->resizeSection(s.column, scaler.px(s.widthPx));
    }
    // setItemDelegate does not take ownership, so the table is made the delegate's parent.
    auto *delegate = new ZanGui::DescriptionFileManagerDelegate(table);
    table->setItemDelegate(delegate);

    auto *install = new QPushButton(installText, dialog);
    install->setObjectName(QStringLiteral("installButton"));
    install->setProperty("joinWithAbove", true);
    // Without a global style the button keeps its text and gets no icon.
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        install->setIcon(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    column->addWidget(table);
    column->addWidget(install);
    return {table, delegate, install};
}

} // namespace DefinitionManagerForm
