// A fresh folder of the test sandbox per test, and whole-file reading and
// writing, for the XML writer's and the element tree's file tests.
#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>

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

// While it lives, a file cannot grow past the given size: writes beyond it
// fail as on a full disk.
class XmlWriterFileSizeLimit {
public:
    explicit XmlWriterFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~XmlWriterFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace jx::test
