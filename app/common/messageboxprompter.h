#pragma once

#include "app/common/prompter.h"

// The program's prompter: each box a QMessageBox.
class MessageBoxPrompter : public Prompter
{
public:
    int show(QWidget *parent, const Box &box) override;
};
