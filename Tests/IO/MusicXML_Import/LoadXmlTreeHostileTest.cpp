// Files that are damaged or built to harm: each loads as far as is safe or
// fails with a reason, never reads anything but the file itself, and never
// runs out of stack or memory.
#include "LoadXmlTree.h"
#include "XmlTestFiles.h"
#include "XmlTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>

namespace jx {
namespace {

using test::WriteXmlTestFile;
using test::XmlTestFolder;

std::string HostileBillionLaughs(const std::string& use)
{
    std::string dtd = "<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        std::string previous = level == 1 ? "&lol;" : "&lol" + std::to_string(level - 1) + ";";
        dtd += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            dtd += previous;
        dtd += "\">\n";
    }
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n" + dtd + "]>\n" + use;
}

TEST(LoadXmlTree, RefusesDamagedAndHostileFilesWithAReason)
{
    std::mt19937 random(54056);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // Each expansion is small beside its reference, so Expat's own guard
    // against amplification lets it pass; the size of what the tree would
    // keep stops it.
    std::string wideExpansion = "<!DOCTYPE d [<!ENTITY e \"" + std::string(90, 'x') + "\">]>\n<d>";
    for (int i = 0; i < 760000; ++i)
        wideExpansion += "&e;";
    wideExpansion += "</d>";

    struct Case {
        const char* what;
        std::string content;
        std::string reason;   // the whole reason, or a part of it
    };
    const Case cases[] = {
        {"an empty file", "", "no element found at line 1, column 1"},
        {"a file ending inside an element", "<a>\n  <b>text</b>\n  <c>", "no element found at line 3, column 6"},
        {"mismatched tags", "<a><b></a>", "mismatched tag at line 1, column 9"},
        {"random bytes", noise, " at line "},
        {"billion laughs in text", HostileBillionLaughs("<lolz>&lol9;</lolz>"), "amplification"},
        {"billion laughs in an attribute", HostileBillionLaughs("<lolz a=\"&lol9;\"/>"), "amplification"},
        {"expansion beyond the size limit", wideExpansion, "the document's text expands beyond 64 MB"},
        {"an encoding Expat does not know", "<?xml version=\"1.0\" encoding=\"EBCDIC-FR\"?><a/>", "unknown encoding"},
    };
    for (const Case& c : cases) {
        XmlTestFolder folder;
        const std::string path = folder.Path("hostile.xml");
        WriteXmlTestFile(path, c.content);
        CJXXmlTree tree;
        CString error;
        EXPECT_FALSE(LoadXmlTree(tree, path.c_str(), &error)) << c.what;
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << c.what << ": " << error.ToStdString();
    }
}

TEST(LoadXmlTree, RefusesWhatIsNoReadableFileOfAcceptableSize)
{
    XmlTestFolder folder;
    CJXXmlTree tree;
    CString error;
    EXPECT_FALSE(LoadXmlTree(tree, folder.Path("missing.xml").c_str(), &error));
    EXPECT_NE(std::string(error).find("the file cannot be opened"), std::string::npos) << error.ToStdString();
    EXPECT_FALSE(LoadXmlTree(tree, folder.Path().c_str(), &error));
    EXPECT_EQ(error, "the path names no file");

    // Sparse files: the size alone decides before anything is parsed. A file
    // of exactly the limit is parsed (and its zero bytes are no XML).
    const std::string big = folder.Path("big.xml");
    QFile file(QString::fromStdString(big));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kXmlTreeMaxBytes + 1));
    file.close();
    EXPECT_FALSE(LoadXmlTree(tree, big.c_str(), &error));
    EXPECT_EQ(error, "the file is larger than 64 MB");
    ASSERT_TRUE(file.resize(kXmlTreeMaxBytes));
    EXPECT_FALSE(LoadXmlTree(tree, big.c_str(), &error));
    EXPECT_NE(std::string(error).find(" at line 1, column 1"), std::string::npos) << error.ToStdString();
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST(LoadXmlTree, NeverOpensWhatTheDocumentNamesOutsideItself)
{
    XmlTestFolder folder;
    const std::string secret = folder.Path("secret.txt");
    const std::string dtd = folder.Path("secret.dtd");
    WriteXmlTestFile(secret, "SECRET");
    WriteXmlTestFile(dtd, "<!ENTITY leak \"SECRET\">");

    // Any open or read of the two files would leave an event here.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
    ASSERT_GE(::inotify_add_watch(watcher, dtd.c_str(), IN_OPEN | IN_ACCESS), 0);

    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"external general entity",
         "<!DOCTYPE a [<!ENTITY secret SYSTEM \"file://" + secret + "\">]>\n<a>[&secret;]</a>"},
        {"external general entity by plain path",
         "<!DOCTYPE a [<!ENTITY secret SYSTEM \"" + secret + "\">]>\n<a>[&secret;]</a>"},
        {"external document type and parameter entity",
         "<!DOCTYPE a SYSTEM \"" + dtd + "\" [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]>\n<a>[&leak;]</a>"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Path("doc.xml");
        WriteXmlTestFile(path, c.content);
        CJXXmlTree tree;
        CString error;
        ASSERT_TRUE(LoadXmlTree(tree, path.c_str(), &error)) << c.what << ": " << error.ToStdString();
        EXPECT_EQ(tree.GetRoot()->GetText(), "[]") << c.what;
    }

    char events[4096];
    const ssize_t got = ::read(watcher, events, sizeof events);
    const int readError = errno;
    ::close(watcher);
    EXPECT_EQ(got, -1) << "the named files were opened";
    EXPECT_EQ(readError, EAGAIN);
}

TEST(LoadXmlTree, AHugeTokenCostsLinearTime)
{
    // Fed to Expat 2.5 in small pieces, this one attribute value would be
    // scanned again with every piece: minutes instead of a fraction of a
    // second.
    XmlTestFolder folder;
    const std::string path = folder.Path("token.xml");
    const std::string value(16 << 20, 'v');
    WriteXmlTestFile(path, "<a x=\"" + value + "\"/>");
    const auto start = std::chrono::steady_clock::now();
    CJXXmlTree tree;
    CString error;
    ASSERT_TRUE(LoadXmlTree(tree, path.c_str(), &error)) << error.ToStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    CString loaded;
    ASSERT_TRUE(tree.GetRoot()->GetAttribute("x", loaded));
    EXPECT_EQ(loaded.GetLength(), static_cast<int>(value.size()));
}

TEST(LoadXmlTree, ElementsNestedAMillionDeepLoadWalkAndGoWithoutRecursion)
{
    constexpr int kDepth = 1000000;
    std::string open;
    std::string close;
    open.reserve(3 * kDepth);
    close.reserve(4 * kDepth);
    for (int i = 0; i < kDepth; ++i) {
        open += "<e>";
        close += "</e>";
    }
    XmlTestFolder folder;
    const std::string whole = folder.Path("deep.xml");
    WriteXmlTestFile(whole, open + "core" + close);

    CJXXmlTree tree;
    CString error;
    ASSERT_TRUE(LoadXmlTree(tree, whole.c_str(), &error)) << error.ToStdString();
    int depth = 1;
    const CJXXmlElement* element = tree.GetRoot();
    while (element->GetFirstChild() != nullptr) {
        element = element->GetFirstChild();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(element->GetText(), "core");
    int up = 0;
    while (element->GetParent() != nullptr) {
        element = element->GetParent();
        ++up;
    }
    EXPECT_EQ(up, kDepth - 1);
}

} // namespace
} // namespace jx
