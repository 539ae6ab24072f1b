// A fresh folder of the test sandbox for each test, removed afterwards, and
// whole-file reading and writing for checking what the file classes did.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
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

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace jx::test
