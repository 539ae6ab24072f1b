// The program options the page dialogs read, registered for a test as the
// program registers them, and the user's page-template file removed before
// and after it.
#pragma once

#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "PageTemplatesFile.h"

#include <QFile>
#include <QString>

namespace jx::test {

class PageSetupTestOptions {
public:
    PageSetupTestOptions()
    {
        options.CreateMainSet(false);
        options.AddInt(1536, false, 0);
        options.CreatePrefSet(false);
        for (UINT id : {48u, 50u, 51u})
            options.AddInt(id, false, 0);
        previous = *GetSettingsApp();
        *GetSettingsApp() = &options;
        RemoveFile();
    }
    ~PageSetupTestOptions()
    {
        *GetSettingsApp() = previous;
        RemoveFile();
    }
    PageSetupTestOptions(const PageSetupTestOptions&) = delete;
    PageSetupTestOptions& operator=(const PageSetupTestOptions&) = delete;

    static QString FilePath() { return QString::fromUtf8(static_cast<const char*>(GetPageTemplatesPath(true))); }
    static void RemoveFile() { QFile::remove(FilePath()); }

private:
    IPropertiesOwner options;
    IPropertiesOwner* previous = nullptr;
};

} // namespace jx::test
