#pragma once

// A start window over a run of its own (app/start/programrun.h): the run made before the window and gone
// after it, as Program::setUp makes both, for the tests that build the window with modules of their own.

#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"

#include <QHostAddress>

#include <memory>

namespace StartWindowDetail {
// A base, so that the run is made before the window and destroyed after it.
struct OwnRun
{
    std::unique_ptr<ProgramRun> ownRun;
};
} // namespace StartWindowDetail

class StartWindowOnRun : private StartWindowDetail::OwnRun, public JovManagerWindow
{
public:
    explicit StartWindowOnRun(Qel::DCRUniversal *repository, const Modules &modules = {},
                              const QHostAddress &interfaceAddress = QHostAddress(QHostAddress::LocalHost))
        : OwnRun{std::make_unique<ProgramRun>(repository, interfaceAddress, ProgramRun::Options{})}
        , JovManagerWindow(*ownRun, modules)
    {
    }

    ProgramRun &run() const { return *ownRun; }
};
