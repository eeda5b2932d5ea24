#pragma once

#include <QLabel>

class QMovie;

namespace ZanGui {

// A GIF animation centred over its parent while busy.
class BusyAnimation : public QLabel
{
    Q_OBJECT
public:
    explicit BusyAnimation(const QString &fileName, QWidget *parent = nullptr);

public slots:
    void setBusy(bool busy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMovie *m_movie;
};

} // namespace ZanGui
