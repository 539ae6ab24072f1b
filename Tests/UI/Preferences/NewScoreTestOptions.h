// The program options the new-score dialog remembers its choices in, saved
// at once as the program keeps them, set back to their defaults for a test;
// and the page setup's options for the dialog it opens.
#pragma once

#include "CNewEmfDlg.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"

#include <memory>
#include <utility>

namespace jx::test {

class NewScoreTestOptions {
public:
    static constexpr std::pair<UINT, int> kDefaults[] = {
        {CNewEmfDlg::kOptionSystemType, 0},          {CNewEmfDlg::kOptionCustomStaves, 2},
        {CNewEmfDlg::kOptionCustomSystems, 3},       {CNewEmfDlg::kOptionCustomMeasures, 4},
        {CNewEmfDlg::kOptionCustomStaffSpacing, 317}, {CNewEmfDlg::kOptionCustomSystemSpacing, 400},
        {CNewEmfDlg::kOptionCustomLineSpacing, 50}};

    NewScoreTestOptions()
    {
        previous = *GetSettingsApp();
        Register();
        for (const auto& [id, value] : kDefaults)
            SetProgramOption(id, value);
    }
    ~NewScoreTestOptions()
    {
        for (const auto& [id, value] : kDefaults)
            SetProgramOption(id, value);
        *GetSettingsApp() = previous;
    }
    NewScoreTestOptions(const NewScoreTestOptions&) = delete;
    NewScoreTestOptions& operator=(const NewScoreTestOptions&) = delete;

    // A new run of the program: the options read again from the settings.
    void Restart()
    {
        *GetSettingsApp() = previous;
        options.reset();
        Register();
    }

private:
    void Register()
    {
        options = std::make_unique<IPropertiesOwner>();
        options->CreateMainSet(true);
        for (const auto& [id, value] : kDefaults)
            options->AddInt(id, true, value);
        options->AddInt(1536, false, 0);
        options->CreatePrefSet(false);
        for (UINT id : {48u, 50u, 51u})
            options->AddInt(id, false, 0);
        *GetSettingsApp() = options.get();
    }

    std::unique_ptr<IPropertiesOwner> options;
    IPropertiesOwner* previous = nullptr;
};

} // namespace jx::test
