// Shared by the window tests that run the whole program: a running frame to
// put windows in.
#pragma once

#include <QCoreApplication>

#include "ScriptedPrompts.h"
#include "app/FrameForm.h"
#include "documents/SequenceForm.h"

// The program after start-up: the frame shown, its first DNA window open.
struct Program {
    ScriptedPrompts prompts;
    TMForm frame;

    Program() {
        frame.resize(1000, 800);
        frame.show();
        QCoreApplication::processEvents();
    }
};
