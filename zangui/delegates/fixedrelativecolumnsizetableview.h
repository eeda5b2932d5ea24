#pragma once

#include <QTableView>
#include <QVector>

namespace ZanGui {

// A table whose columns keep fixed shares of the viewport's width and always fill it exactly.
class FixedRelativeColumnSizeTableView : public QTableView
{
    Q_OBJECT

public:
    explicit FixedRelativeColumnSizeTableView(QWidget *parent = nullptr);

    // One share per column, as fractions of the width; the last column takes what is left.
    void setRelColumnWidths(const QVector<double> &widths);
    void updateColumnWidths();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVector<double> m_relWidths;
};

} // namespace ZanGui
