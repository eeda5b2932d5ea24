/*
 * Answers the text alignment role itself and passes the other roles on to the source model.
 */
#include "zangui/models/centeringproxymodel.h"

namespace ZanGui {

QVariant CenteringProxyModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QIdentityProxyModel::data(index, role);
}

} // namespace ZanGui
