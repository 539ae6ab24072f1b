// A fresh folder of the test sandbox per test, and whole-file reading and
// writing, for the XML writer's and the element tree's file tests.
#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

namespace jx::test {

class XmlTestFolder {
public:
    XmlTestFolder() : m_dir(QDir::tempPath() + "/xml-XXXXXX") {}
    // The path of a name inside the folder, as UTF-8.
    std::string Path(const char* name = "") const
    {
        return (m_dir.path() + "/" + QString::fromUtf8(name)).toUtf8().toStdString();
    }
    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir m_dir;
};

inline std::string ReadXmlTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteXmlTestFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace jx::test
