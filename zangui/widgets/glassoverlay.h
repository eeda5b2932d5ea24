#pragma once

#include <QFrame>

namespace ZanGui {

// Covers the parent below startYPx and swallows its shortcuts while active.
class GlassOverlay : public QFrame
{
    Q_OBJECT
public:
    explicit GlassOverlay(QWidget *parent = nullptr);

    int startYPx() const { return m_startYPx; }
    void setStartYPx(int y);
    bool isActive() const { return m_active; }
    void setActive(bool on);
    void adaptSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_startYPx = 0;
    bool m_active = false;
};

} // namespace ZanGui
