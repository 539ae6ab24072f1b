// The two rules of the preferences dialog that cross controls, kept out of
// the generic exchange: a change of the page unit converts the calibration
// length in its box, and the autosave rule enables the count fields it uses.
#pragma once

namespace jx {

class CDialogPropertiesManager;

class CDPMExceptionalBehavior {
public:
    explicit CDPMExceptionalBehavior(CDialogPropertiesManager* dialog) : m_pDialog(dialog) {}
    virtual ~CDPMExceptionalBehavior() = default;
    CDPMExceptionalBehavior(const CDPMExceptionalBehavior&) = delete;
    CDPMExceptionalBehavior& operator=(const CDPMExceptionalBehavior&) = delete;

    // Forced: the units are left as they are and the autosave fields follow
    // the rule even when it did not change.
    void Update(bool force);
    // The current unit and rule become the last seen ones.
    void Sync();

    // Control ids of the options the rules read.
    static constexpr int kUnitsControl = 48;
    static constexpr int kLengthControl = 49;
    static constexpr int kFirstRuleControl = 112;
    static constexpr int kRuleControls = 4;

private:
    int CurrentUnits() const;
    // The index of the last checked rule button; -1 when none is.
    int CurrentRule() const;
    void ConvertLength(int from, int to) const;
    void EnableCounts(int rule) const;

    CDialogPropertiesManager* m_pDialog;
    int m_nLastUnits = -1;
    int m_nLastRule = -1;
};

} // namespace jx
