// The template tests' user files: each test starts and ends without them.
#pragma once

#include "AppFolders.h"
#include "DrumSetTemplateStore.h"
#include "TabTemplateStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {

// Gives the template tests their user files: paths in the application data folder, raw reads and
// writes, and a fixture that deletes both files around each test so that no test sees another's
// templates.
inline std::string TemplateText(const CString& text) { return static_cast<const char*>(text); }

inline QString TemplateUserFile(const char* name)
{
    return static_cast<QString>(GetAppDataPath(name));
}

inline void RemoveTemplateUserFiles()
{
    QFile::remove(TemplateUserFile(kTabTemplateFileName));
    QFile::remove(TemplateUserFile(kDrumSetTemplateFileName));
}

inline void WriteTemplateFile(const QString& path, const QByteArray& bytes)
{
    // The data folder may not exist yet, and opening a file does not create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadTemplateFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TemplateUserFilesTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveTemplateUserFiles(); }
    void TearDown() override { RemoveTemplateUserFiles(); }
};

} // namespace jx::test
