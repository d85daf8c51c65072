// Shared by the window tests that run the whole program: a running frame to
// put windows in.
#pragma once

#include <QCoreApplication>

#include "ScriptedPrompts.h"
#include "app/MainFrame.h"
#include "documents/ui/SequenceWindow.h"

// The program after start-up: the frame shown, its first DNA window open.
struct Program {
    ScriptedPrompts prompts;
    MainFrame frame;

    Program() {
        frame.resize(1000, 800);
        frame.show();
        QCoreApplication::processEvents();
    }
};
