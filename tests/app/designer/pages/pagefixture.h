#pragma once

// The designer document with a working preset of the Jov module's developer type (6500) over a chosen
// number of outputs, and presets in further rows for the copy menus.

#include "../document/documentfixture.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>

class PageTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        switchTo(Zan::DeviceTypeId(65)); // a Jov module: developer type 6500, output count configurable
    }
    // A new project of that device type, its working preset of the type's developer preset type.
    void switchTo(Zan::DeviceTypeId type)
    {
        manager->deviceType()->setCurrentDeviceTypeId(type);
        manager->project()->clearProject();
    }
    // Makes row 0 the working preset with n outputs; further rows come from addRowWithOutputs.
    void workOnRowZero(int n)
    {
        manager->working()->setWorkingPresetAddr({nullptr, 0});
        setOutputs(n);
    }
    static Zan::TIAddr addr(const QString &text) { return Zan::TIAddr::fromString(text); }
    static Zan::TIAddr output(int i) { return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i}; }

    int outputs() const { return Zan::TreeItemAddressHelper::nOutputs(working()); }
    void setOutputs(int n)
    {
        while (outputs() < n)
            Qel::Dev::addRealOutput(working());
        while (outputs() > n)
            Qel::Dev::removeRealOutput(working());
        Qel::Dev::restoreConsistencyAfterAddingChannels(working());
        Qel::Dev::restoreDefaultXoverLockSetup(working());
    }
    // Stores the working preset with n outputs under that name in a new row; the working preset keeps
    // its own count.
    void addRowWithOutputs(const QString &name, int n)
    {
        const int own = outputs();
        setOutputs(n);
        addRow(name);
        setOutputs(own);
    }
    // Runs the queued reloads.
    static void settle() { QCoreApplication::processEvents(); }
};
