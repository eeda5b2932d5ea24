#pragma once

// The designer document over a working project database in the test's folder. Project files are written
// by the document itself (save) and changed through SQL afterwards: the working database holds the one
// project connection, so no second project database may be opened beside it.

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetexports.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "support/app/apptest.h"
#include "support/sqltestconnection.h"
#include "support/waitfor.h"

#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/signalflow/curveid.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <future>
#include <memory>

// Holds every FIR computation of a simulation until released; the gate outlives the holder, as queued
// computations may still call it.
class HeldFirs
{
public:
    HeldFirs() : m_state(std::make_shared<State>()) {}
    ~HeldFirs() { release(); }

    Qel::SignalFlowSim::TaskGate gate() const
    {
        return [state = m_state](const Qel::FullCurveId &id) {
            if (id.kind == Qel::Fir)
                state->released.wait();
        };
    }
    void release()
    {
        if (!m_state->done.exchange(true))
            m_state->release.set_value();
    }

private:
    struct State
    {
        State() : released(release.get_future().share()) {}
        std::atomic<bool> done{false};
        std::promise<void> release;
        std::shared_future<void> released;
    };
    std::shared_ptr<State> m_state;
};

class DocumentTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        openDocument();
    }
    void TearDown() override
    {
        closeDocument();
        AppTest::TearDown();
    }

    QString workingDbFile() const { return folder().filePath(QStringLiteral("working.db")); }

    // A fresh document over the working database, as the program builds it at each start.
    void openDocument(HeldFirs *held = nullptr)
    {
        db = Qel::DbManager::makeProjectDbManager(repository(), workingDbFile());
        manager = std::make_unique<PresetManager>(repository(), db.get(), 16);
        if (held)
            manager->signalFlowSim()->setTaskGate(held->gate());
        manager->signalFlowSim()->setDebounceInterval(0);
    }
    void closeDocument()
    {
        manager.reset();
        db.reset();
    }

    Qel::PresetListSqlModel *presets() const { return manager->presetListModel(); }
    Zan::DPreset *working() const { return manager->workingPreset(); }

    void setName(const QString &name)
    {
        working()->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
    }
    QString storedName(int row) const
    {
        return presets()->preset(row, false)->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString();
    }
    bool firsComplete() { return waitFor([&] { return manager->signalFlowSim()->allFirsComplete(); }); }

    // Adds a preset row with that name, a copy of the working preset.
    void addRow(const QString &name)
    {
        presets()->addNewRow();
        ASSERT_TRUE(presets()->savePresetToNewRow(name, working()));
    }

    // A statement on a file beside the document's connection.
    static void sql(const QString &file, const QString &statement)
    {
        SqlTestConnection connection(file);
        QSqlQuery query(connection.db());
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    // Preset writes fail from now on with SQLite's read-only error, as on a database the user may no
    // longer write; reading (and so copying the database to a file) still works. The trigger lives in the
    // connection's temporary schema, so copies of the database do not carry it.
    void makeWorkingDbReadOnly()
    {
        QSqlQuery query(db->database());
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TRIGGER refuse_writes BEFORE UPDATE ON main.presets "
                                              "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END")))
            << query.lastError().text().toStdString();
    }

    std::unique_ptr<Qel::DbManager> db;
    std::unique_ptr<PresetManager> manager;
};
