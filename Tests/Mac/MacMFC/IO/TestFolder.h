// A fresh folder of the test sandbox for each test, removed afterwards.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <string>

namespace jx::test {

class TestFolder {
public:
    TestFolder() : m_dir(QDir::tempPath() + "/io-XXXXXX") {}
    // The path of a name inside the folder, as UTF-8.
    std::string Path(const char* name = "") const
    {
        return (m_dir.path() + "/" + QString::fromUtf8(name)).toUtf8().toStdString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace jx::test
