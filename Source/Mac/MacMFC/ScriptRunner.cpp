/*
 * Shows a modal notice whenever script running is asked for: ShowNotImplementedBox builds the box
 * and hands it to a replaceable function that runs it.
 */
#include "ScriptRunner.h"

#include <QMessageBox>

namespace jx {

namespace {

void ExecBox(QMessageBox& box) { box.exec(); }

// Null selects ExecBox, decided anew at each showing.
NotImplementedBoxRunner g_runner = nullptr;

} // namespace

void SetNotImplementedBoxRunner(NotImplementedBoxRunner runner) { g_runner = runner; }

void ShowNotImplementedBox()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Not implemented yet. "));
    (g_runner != nullptr ? g_runner : ExecBox)(box);
}

ScriptRunner::ScriptRunner() { ShowNotImplementedBox(); }

ScriptRunner::~ScriptRunner() { ShowNotImplementedBox(); }

BOOL ScriptRunner::Run()
{
    ShowNotImplementedBox();
    return FALSE;
}

} // namespace jx
