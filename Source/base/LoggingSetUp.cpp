// The program's logging set-up from its command line.
#include "base/Logging.h"

#include "base/ProgramArguments.h"

#include "AppFolders.h"
#include "CString.h"
#include "TextConversion.h"

#include <string>

namespace jx {

void SetUpLogging(int argc, const char* const* argv)
{
    ProgramArguments::SetWideToNarrowConverter(ConvertWideToUtf8);
    ProgramArguments::SetNarrowToWideConverter(ConvertUtf8ToWide);
    ProgramArguments::Init(argc, argv);

    LoggingSettings settings;
    settings.destinations = LOG_TO_DEBUGGER_OUTPUT;
    settings.oldFileRule = APPEND_TO_OLD_LOG_FILE;

    std::string path;
    const ProgramArguments& arguments = *ProgramArguments::Current();
    if (arguments.IsSwitchPresent("log-file")) {
        // A value that is not plain ASCII reads as empty and so as the default.
        path = arguments.GetSwitchText("log-file");
        if (path.empty())
            path = GetAppDataPath("Melvane.log").ToStdString();
    }
    if (!path.empty()) {
        settings.destinations |= LOG_TO_FILE;
        settings.logFile = path.c_str();
        settings.oldFileRule = DELETE_OLD_LOG_FILE;
    }
    ApplyLoggingSettings(settings);
}

} // namespace jx
