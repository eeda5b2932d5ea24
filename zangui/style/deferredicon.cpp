/*
 * Wraps a factory function in an icon engine that runs it at the first request and forwards this
 * and later requests to the resulting icon. The result lives in a shared Made, so engines cloned
 * for copies of the QIcon neither repeat the work nor hold separate pictures.
 */
#include "zangui/style/deferredicon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace ZanGui {

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    struct Made
    {
        std::function<QIcon()> make;
        QIcon icon;
        // Kept apart from the icon, so a factory that returns a null icon is not run again.
        bool done = false;
    };

    explicit DeferredIconEngine(std::shared_ptr<Made> made) : m_made(std::move(made)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new DeferredIconEngine(m_made); }

private:
    const QIcon &icon() const
    {
        if (!m_made->done) {
            m_made->icon = m_made->make();
            m_made->done = true;
            // Frees whatever the factory captured; done is already set, so it is not called again.
            m_made->make = nullptr;
        }
        return m_made->icon;
    }

    std::shared_ptr<Made> m_made;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make)
{
    auto made = std::make_shared<DeferredIconEngine::Made>();
    made->make = std::move(make);
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(std::move(made)));
}

} // namespace ZanGui
