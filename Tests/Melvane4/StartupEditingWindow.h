// The started program with a copy of the sample open in its main window,
// maximised and active, its score view's editing controller at hand: the
// fixture of the tests that edit through the real window.
#pragma once

#include "CEMFFrame.h"
#include "CMelvane4Doc.h"
#include "CPaletteManager.h"
#include "Commands/JXQtActionManager.h"
#include "StartupSession.h"

#include <QAbstractScrollArea>
#include <QTest>

namespace jx::test {

class StartupEditingWindowTest : public StartupTest {
protected:
    // Opens a copy of the sample under the name and makes its window the
    // active one, as a user's would be.
    void OpenForEditing(const QString& name)
    {
        CPaletteManager::Instance().ResetToInitialState();
        path = StartupCopyOfSample(name);
        document = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(CString(path)));
        ASSERT_NE(document, nullptr);
        view = StartupScorePane(document);
        ASSERT_NE(view, nullptr);
        auto* frame = dynamic_cast<CEMFFrame*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        Main()->showNormal();
        Main()->resize(1400, 1000);
        Main()->ActivateChildFrame(frame);
        frame->ActivateFrame(SW_SHOWMAXIMIZED);
        // The program makes its command registry after its main window and
        // hangs the key shortcuts on it; a test that ran before the start
        // may have made the registry without one.
        JXQtActionManager* registry = JXQtActionManager::Instance();
        if (registry->m_mainWindow == nullptr) {
            registry->m_mainWindow = Main();
            registry->InstallDefaultShortcuts();
        }
        // The program's shortcuts act in its active window.
        Main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Main()));
        StartupSettleFor(300);
        context = view->GetContext();
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->SyncCursor());
        view->RedrawNow();
    }

    // Closes the copy without asking and leaves the palette as it started.
    void CloseEditedDocument()
    {
        if (document != nullptr) {
            document->SetModifiedFlag(FALSE);
            document->OnCloseDocument();
            document = nullptr;
            StartupSettleFor(50);
        }
        CPaletteManager::Instance().ResetToInitialState();
    }

    QWidget* Viewport() const { return qobject_cast<QAbstractScrollArea*>(view->HandleWidget())->viewport(); }
    // Keys go where a user's would: the focused score view, whose window
    // holds the program's shortcuts.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view->HandleWidget(), key, modifiers);
        StartupSettleFor(50);
    }

    QString path;
    CMelvane4Doc* document = nullptr;
    CMelvane4View* view = nullptr;
    CScoreContext* context = nullptr;
};

} // namespace jx::test
