#pragma once

// One source of crossover presets in a finder of its own: the built-in library to look at, any other source
// also to copy presets from.

#include <QDialog>
#include <QSize>

#include <memory>

namespace Qel {
class DsdDddFacade;
}

namespace KrelCon {

class XoverPresetFinder;

// Unscaled.
constexpr QSize DddBrowserMinSize(600, 400);

class DddBrowser : public QDialog
{
    Q_OBJECT
public:
    explicit DddBrowser(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent = nullptr);

    XoverPresetFinder *finder() const { return m_finder; }

private:
    XoverPresetFinder *m_finder;
};

} // namespace KrelCon
