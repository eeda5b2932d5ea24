#pragma once

#include "app/common/prompter.h"

#include <QVector>

#include <memory>

class QAbstractButton;
class QMessageBox;

// The program's prompter: each box a QMessageBox.
class MessageBoxPrompter : public Prompter
{
public:
    int show(QWidget *parent, const Box &box) override;

    // The message box show() runs, not yet shown; its buttons in the order of box.buttons.
    static std::unique_ptr<QMessageBox> createMessageBox(QWidget *parent, const Box &box,
                                                         QVector<QAbstractButton *> *buttons = nullptr);
};
