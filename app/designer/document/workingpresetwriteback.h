#pragma once

#include <functional>

// What an editor needs of the designer document to see the project database current: the working preset
// written back first, then its own work. The document's working preset keeper implements it; editors hold
// only this, so that their tests can hand in a fake.
class WorkingPresetWriteBack
{
public:
    virtual ~WorkingPresetWriteBack() = default;

    // Runs then after the working preset's pending edits are in its row of the preset list, at once when
    // there are none. When the write fails then is dropped (the document reports the failure).
    virtual void writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then) = 0;
};
