// Script running is not offered: every use says so.
#pragma once

#include "WinTypes.h"

class QMessageBox;

namespace jx {

// Runs a prepared box until it is closed. Tests install their own; null
// brings back the built-in one (exec).
using NotImplementedBoxRunner = void (*)(QMessageBox& box);
void SetNotImplementedBoxRunner(NotImplementedBoxRunner runner);

// A modal warning box without parent: "Not implemented yet. ".
void ShowNotImplementedBox();

// Making, running and destroying one each show the box.
class ScriptRunner {
public:
    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs nothing; FALSE.
    BOOL Run();
};

} // namespace jx
