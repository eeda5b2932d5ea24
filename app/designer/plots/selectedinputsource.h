#pragma once

// What the plot group asks of the window it sits in: the input the user works on in the configuration
// pages. The window tells the plot group of changes through PlotGroup::checkUpdateInputSelector.
class SelectedInputSource
{
public:
    virtual ~SelectedInputSource() = default;
    // Negative when no input is selected.
    virtual int currentlySelectedInput() const = 0;
};
