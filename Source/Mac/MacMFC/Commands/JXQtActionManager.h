// The process-wide registry of command actions: every command id some class
// handles is one JXQtAction, with the classes' handler entries ordered by
// target kind. It also installs the program's default keyboard shortcuts.
#pragma once

#include <QKeySequence>
#include <QPointer>

#include <array>
#include <functional>
#include <type_traits>
#include <vector>

#include "Commands/JXQtAction.h"
#include "WinTypes.h"

class QWidget;

namespace jx {

// The registering classes, in the order their registration functions run.
enum class JXQtRegistrationSlot : int {
    WinApp, Melvane4App, FrameWnd, MDIFrameWnd, MainFrame, EMFFrame, Document, Melvane4Doc,
    ImageDoc, ScrollZoomView, Melvane4View, ImageView, MidiScrView, MidiFormView, MidiViewBase,
    MidiEventList, MidiControllersView, MidiPianoRoll, MidiOverView, MidiKaraokeView, Count
};

// The objects a command can be addressed to, indexed by JXQtCommandTarget.
using JXQtCommandTargets = std::array<CObject*, kCommandTargetKinds>;

class JXQtActionManager {
public:
    // The process-wide registry; the first call runs the registration
    // functions in slot order and then installs the default shortcuts.
    static JXQtActionManager* Instance();

    // Sets the registration function of a class; takes effect only before
    // the first Instance call.
    static void SetRegistrationFunction(JXQtRegistrationSlot slot, void (*registerCommands)());

    // Where the active view, document and frame come from: the frame layer
    // supplies them. Without a source the main window is the active frame
    // and there is no active view or document.
    static void SetTargetSource(std::function<JXQtCommandTargets()> source);
    // The candidates now; all null without a main window.
    static JXQtCommandTargets CurrentTargets();

    // A registry whose actions and shortcuts are children of mainWindow.
    explicit JXQtActionManager(QWidget* mainWindow);
    // Deletes the actions no main window owns.
    ~JXQtActionManager();
    JXQtActionManager(const JXQtActionManager&) = delete;
    JXQtActionManager& operator=(const JXQtActionManager&) = delete;

    JXQtAction* FindAction(int commandId) const;
    // Does nothing while an update hold stands.
    void UpdateAllActions();

    // While a task works on its own thread behind a progress dialog, the
    // commands' update handlers are not called: they read documents the task
    // may be changing, and the dialog's event loop would run them meanwhile.
    class UpdateHold {
    public:
        UpdateHold() { ++s_updateHolds; }
        ~UpdateHold() { --s_updateHolds; }
        UpdateHold(const UpdateHold&) = delete;
        UpdateHold& operator=(const UpdateHold&) = delete;
    };
    // Triggers the command's action later from the event loop; no action:
    // nothing.
    void PostCommand(int commandId);
    // An application-wide shortcut triggering the command's action; none
    // without the action or a main window to hold it.
    void AddApplicationShortcut(int commandId, const QKeySequence& keys);
    void InstallDefaultShortcuts();

    // Finds or creates the command's action and adds one binding to it.
    void RegisterCommand(int commandId, JXQtCommandBinding binding);

    // In order of first registration. Guarded: the main window owns the
    // actions and may go before the registry does.
    std::vector<QPointer<JXQtAction>> m_actions;
    QPointer<QWidget> m_mainWindow;
    bool m_updatesEnabled = true;
    // Touched on the user-interface thread only.
    static inline int s_updateHolds = 0;
};

// The registration routine of class T, whose bindings address targets of
// the given kind. Handlers are members without arguments or members given
// the command id (their result ignored); the update handler may be absent.
template <class T, JXQtCommandTarget Kind>
struct JXQtCommandRegistrar {
    template <class Handler>
    static void RegisterCommand(JXQtActionManager* registry, int commandId, Handler handler,
                                void (T::*update)(CCmdUI*) = nullptr)
    {
        JXQtCommandBinding binding;
        binding.m_targetKind = Kind;
        binding.m_test = [](CObject* object) { return dynamic_cast<T*>(object) != nullptr; };
        if constexpr (std::is_invocable_v<Handler, T*, UINT>)
            binding.m_handler = [handler, commandId](CObject* object) {
                (void)(dynamic_cast<T*>(object)->*handler)(static_cast<UINT>(commandId));
            };
        else
            binding.m_handler = [handler](CObject* object) { (dynamic_cast<T*>(object)->*handler)(); };
        if (update != nullptr)
            binding.m_update = [update](CObject* object, CCmdUI* cmdUI) { (dynamic_cast<T*>(object)->*update)(cmdUI); };
        registry->RegisterCommand(commandId, std::move(binding));
    }
};

} // namespace jx
