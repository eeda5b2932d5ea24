#pragma once

#include <functional>

class QWidget;

// How an add dialog reaches its definition manager without holding it: the manager's import, run with
// the dialog as parent, and showing the manager. Either may be empty; its button then does nothing.
struct DefinitionManagerLink
{
    std::function<void(QWidget *parent)> runImport;
    std::function<void()> show;
};
