// A progress receiver that writes the ranges and steps it is given as text:
// "(n" opens a range of n steps, " +k" steps k, ")" closes the range.
#pragma once

#include "Threads/CMacProgressThread.h"

#include <string>

namespace jx::test {

class ProgressLog : public CProgressInterface {
public:
    void BeginRange(int n) override { log += "(" + std::to_string(n); }
    void EndRange() override { log += ")"; }
    double SetStep(int) override { return 0.0; }
    double Step(int k) override
    {
        log += " +" + std::to_string(k);
        return 0.0;
    }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    BOOL IsCancelled() override { return FALSE; }
    void Reset() override {}

    std::string log;
};

} // namespace jx::test
