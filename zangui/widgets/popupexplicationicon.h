#pragma once

#include <QLabel>
#include <QPointer>

namespace ZanGui {

// An icon that pops up an explanation below itself when clicked; the pop-up belongs to the window.
class PopUpExplicationIcon : public QLabel
{
    Q_OBJECT
public:
    explicit PopUpExplicationIcon(QWidget *parent = nullptr);
    explicit PopUpExplicationIcon(const QPixmap &pixmap, QWidget *parent = nullptr);

    void setExplanation(const QString &text);
    bool isActive() const;
    // Shows or hides the pop-up where it stands.
    void setActive(bool on);
    void updatePopUpPosition();
    QLabel *popUp() const { return m_popUp; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QLabel> m_popUp;
};

} // namespace ZanGui
