/*
 * Adds one row reading "All Areas" in italics to a source model; text and font of that row are
 * made here.
 */
#include "app/system/kit/areasinsightplusextrarowproxymodel.h"

#include <QFont>

AreasInSightPlusExtraRowProxyModel::AreasInSightPlusExtraRowProxyModel(QAbstractItemModel *source, QObject *parent)
    : ZanGui::AbstractExtraRowProxyModel(1, source, parent)
{
}

Qt::ItemFlags AreasInSightPlusExtraRowProxyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The source's own flags are not asked, so a row it disables can still be picked here.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant AreasInSightPlusExtraRowProxyModel::dataForExtraRow(const QModelIndex &, int role) const
{
    if (role == Qt::DisplayRole)
        return tr("All Areas");
    if (role == Qt::FontRole) {
        QFont font;
        font.setStyle(QFont::StyleItalic);
        return font;
    }
    return QVariant();
}
