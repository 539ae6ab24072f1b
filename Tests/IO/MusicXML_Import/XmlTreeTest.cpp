/*
 * Checks the XML element tree in the two ways it can be filled: parsed from a file by LoadXmlTree,
 * and built node by node through calls on the tree. The load tests write a document into a folder
 * of their own, parse it into the fixture's tree and then follow its parent, child, sibling and
 * attribute links. Two helpers turn children and attributes into lists of strings, so that names,
 * order and number are compared at once. The elements are reached by pointer or reference into the
 * tree, which has to outlive them.
 */
#include "LoadXmlTree.h"
#include "XmlTestFiles.h"
#include "XmlTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

using test::WriteXmlTestFile;
using test::XmlTestFolder;

// Follows the sibling links from the first child, so a link that is missing or out of order shows
// in the list. An element without children gives an empty list.
std::vector<std::string> XmlTreeChildNames(const CJXXmlElement& element)
{
    std::vector<std::string> names;
    for (const CJXXmlElement* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        names.emplace_back(child->GetName());
    return names;
}

std::vector<std::string> XmlTreeAttributeTexts(const CJXXmlElement& element)
{
    std::vector<std::string> texts;
    for (const CJXXmlAttribute* a = element.GetFirstAttribute(); a != nullptr; a = a->GetNextAttribute())
        texts.push_back(std::string(a->GetName()) + "=" + std::string(a->GetValue()));
    return texts;
}

// Loads a document written to a file of the test's folder.
class CJXXmlTreeLoad : public ::testing::Test {
protected:
    // Keeps the parser's message in m_error, which the tests print when loading fails.
    bool Load(const std::string& content)
    {
        const std::string path = m_folder.Path("doc.xml");
        WriteXmlTestFile(path, content);
        return LoadXmlTree(m_tree, path.c_str(), &m_error);
    }

    XmlTestFolder m_folder;
    CJXXmlTree m_tree;
    CString m_error;
};

TEST_F(CJXXmlTreeLoad, KeepsChildrenAttributesAndTextInFileOrder)
{
    ASSERT_TRUE(Load("<?xml version=\"1.0\"?>\n<a x=\"1\" y=\"two &amp; three\"><b/>text<c></c></a>\n"))
        << static_cast<const char*>(m_error);
    const CJXXmlElement* a = m_tree.GetRoot();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(XmlTreeChildNames(*a), (std::vector<std::string>{"b", "c"}));
    // The character data between b and c is no child: the count is 2, and "text" belongs to the
    // element a itself.
    EXPECT_EQ(a->GetChildCount(), 2);
    EXPECT_EQ(a->GetFirstChild()->GetParent(), a);
    EXPECT_EQ(a->GetLastChild()->GetName(), "c");
    EXPECT_EQ(XmlTreeAttributeTexts(*a), (std::vector<std::string>{"x=1", "y=two & three"}));
    EXPECT_EQ(&a->GetFirstAttribute()->GetElement(), a);
    EXPECT_EQ(a->GetLastAttribute()->GetName(), "y");
    EXPECT_EQ(a->GetText(), "text");
    EXPECT_EQ(a->GetFirstChild()->GetChildCount(), 0);
    EXPECT_EQ(a->GetFirstChild()->GetText(), "");

    // The marker value shows whether a lookup wrote to its result. A failed one has to leave it
    // alone, so it is set again before the two lookups that must fail.
    CString value = "unchanged";
    EXPECT_TRUE(a->GetAttribute("y", value));
    EXPECT_EQ(value, "two & three");
    value = "unchanged";
    EXPECT_FALSE(a->GetAttribute("Y", value)) << "names compare byte for byte";
    EXPECT_FALSE(a->GetFirstChild()->GetAttribute("x", value)) << "an element without attributes";
    EXPECT_EQ(value, "unchanged");
}

TEST_F(CJXXmlTreeLoad, CollectsCharacterDataAsOneUntrimmedText)
{
    // Expat reports this text in many pieces: at line breaks, around
    // references and the CDATA section, and across its buffer.
    std::string body;
    // Each line takes about 30 bytes in the file, some 15 KB in all. The parser turns each CR LF
    // into a single LF, as XML requires, and the reference to U+1D11E into the four bytes F0 9D 84
    // 9E.
    for (int i = 0; i < 500; ++i)
        body += "line " + std::to_string(i) + " &amp; &#x1D11E; &lt;\r\n";
    std::string expected;
    for (int i = 0; i < 500; ++i)
        expected += "line " + std::to_string(i) + " & \xF0\x9D\x84\x9E <\n";
    // The score element's own text is put together from the pieces between its children: a line
    // break and a tab before the title, the comment and the processing instruction, and a last
    // line break before the end tag.
    ASSERT_TRUE(Load("<score>\n\t<title>" + body + "<![CDATA[<raw>]]></title>\n\t<!-- note -->\n\t<?pi x?>\n</score>"))
        << static_cast<const char*>(m_error);
    const CJXXmlElement* score = m_tree.GetRoot();
    EXPECT_EQ(score->GetFirstChild()->GetText(), CString((expected + "<raw>").c_str()));
    // The indentation between children belongs to the parent; comments and
    // processing instructions are dropped.
    EXPECT_EQ(score->GetText(), "\n\t\n\t\n\t\n");
    EXPECT_EQ(score->GetChildCount(), 1);
}

TEST_F(CJXXmlTreeLoad, AcceptsADocumentTypeWithoutFetchingIt)
{
    ASSERT_TRUE(Load("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                     "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                     "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
                     "<score-partwise version=\"4.0\"><part-list/></score-partwise>"))
        << static_cast<const char*>(m_error);
    EXPECT_EQ(m_tree.GetRoot()->GetName(), "score-partwise");
    EXPECT_EQ(XmlTreeChildNames(*m_tree.GetRoot()), std::vector<std::string>{"part-list"});
}

TEST(CJXXmlTree, BuildsLinksAsNodesAreAdded)
{
    CJXXmlTree tree;
    EXPECT_EQ(tree.GetRoot(), nullptr);
    // A null parent makes the element the root; the others are appended behind their parent's last
    // child.
    CJXXmlElement& root = tree.AddElement(nullptr, "root");
    CJXXmlElement& first = tree.AddElement(&root, "first");
    CJXXmlElement& second = tree.AddElement(&root, "second");
    // Two attributes of one name are not well-formed XML, so this case can be made only by
    // building the tree by hand. A lookup by name answers the first.
    tree.AddAttribute(second, "k", "v1");
    tree.AddAttribute(second, "k", "v2");
    tree.SetText(first, "text");

    EXPECT_EQ(tree.GetRoot(), &root);
    EXPECT_EQ(root.GetFirstChild(), &first);
    EXPECT_EQ(first.GetNextSibling(), &second);
    EXPECT_EQ(second.GetNextSibling(), nullptr);
    EXPECT_EQ(root.GetLastChild(), &second);
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(&second.GetOwner(), &tree);
    CString value;
    EXPECT_TRUE(second.GetAttribute("k", value));
    EXPECT_EQ(value, "v1") << "the first attribute of the name";
    EXPECT_EQ(first.GetText(), "text");
}

} // namespace
} // namespace jx
