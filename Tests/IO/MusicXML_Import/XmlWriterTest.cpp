/*
 * Pins down the exact bytes that CXmlWriter produces and what saving them does to the file on
 * disk. The table tests run a short series of writer calls on a new writer for each case and
 * compare the whole text, since line breaks, escapes and number formats all count. An element with
 * attributes is opened by StartElement, given its attributes and finished by CloseStartTag; one
 * with a body stays open until EndElement. The number tests run under a thread locale with a
 * decimal comma, which must not show in the output. The saving tests make a write fail part way
 * through a file size limit.
 */
#include "LoadXmlTree.h"
#include "XmlTestFiles.h"
#include "XmlWriter.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <functional>
#include <locale.h>
#include <string>

namespace jx {
namespace {

using test::ReadXmlTestFile;
using test::WriteXmlTestFile;
using test::XmlTestFolder;
using test::XmlWriterFileSizeLimit;

std::string XmlWriterOutput(const CXmlWriter& writer)
{
    return std::string(writer.GetText());
}

TEST(CXmlWriter, LaysElementsOutOnePerLineIndentedByTabs)
{
    struct Case {
        const char* what;
        std::function<void(CXmlWriter&)> write;
        std::string expected;
    };
    const Case cases[] = {
        {"empty element without attributes", [](CXmlWriter& w) { w.StartElement("chord", true, false); },
         "\r\n<chord/>"},
        {"empty element with an attribute",
         [](CXmlWriter& w) {
             // The first flag says that the element is empty, the second that attributes follow.
             // With attributes the tag stays open until CloseStartTag, which here ends it with
             // "/>"; without them StartElement finishes the tag alone.
             w.StartElement("tie", true, true);
             w.AddAttribute("type", "stop");
             w.CloseStartTag();
         },
         "\r\n<tie type=\"stop\"/>"},
        {"element with attributes and an empty body",
         [](CXmlWriter& w) {
             // An element not declared empty keeps a separate end tag even when nothing is written
             // into it, and that end tag stays on the same line.
             w.StartElement("ending", false, true);
             w.AddAttribute("number", "1, 2");
             w.AddAttribute("type", "start");
             w.CloseStartTag();
             w.EndElement();
         },
         "\r\n<ending number=\"1, 2\" type=\"start\"></ending>"},
        {"children on lines of their own, text on the line of its element",
         [](CXmlWriter& w) {
             w.StartElement("part", false, false);
             w.StartElement("measure", false, false);
             w.StartElement("note", false, false);
             w.StartElement("pitch", false, false);
             w.TextElement("step", "C");
             w.IntElement("octave", 4);
             w.EndElement();
             // An empty element is finished at once and is never open, so it has no EndElement.
             // The three calls that follow close the note, the measure and the part.
             w.StartElement("chord", true, false);
             w.EndElement();
             w.EndElement();
             w.EndElement();
         },
         "\r\n<part>\r\n\t<measure>\r\n\t\t<note>\r\n\t\t\t<pitch>\r\n\t\t\t\t<step>C</step>"
         "\r\n\t\t\t\t<octave>4</octave>\r\n\t\t\t</pitch>\r\n\t\t\t<chord/>\r\n\t\t</note>\r\n\t</measure>"
         "\r\n</part>"},
        {"declaration, document type and separator comment",
         [](CXmlWriter& w) {
             // These pieces end with a line break, whereas elements begin with one. The second
             // declaration is there only to show the other standalone value; a real document has
             // one, at its start.
             w.WriteDeclaration(false);
             w.WriteDoctype("score-partwise PUBLIC \"-//x//EN\" \"partwise.dtd\"");
             w.WriteSeparatorComment();
             w.WriteDeclaration(true);
         },
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
         "<!DOCTYPE score-partwise PUBLIC \"-//x//EN\" \"partwise.dtd\">\r\n"
         "<!--\r\n" + std::string(59, '=') + "\r\n-->\r\n"
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"},
    };
    for (const Case& c : cases) {
        CXmlWriter writer;
        c.write(writer);
        EXPECT_EQ(XmlWriterOutput(writer), c.expected) << c.what;
        // A depth of 0 shows that the calls of the case were balanced and that empty elements and
        // the pieces before the root add no level.
        EXPECT_EQ(writer.GetDepth(), 0) << c.what;
    }
}

TEST(CXmlWriter, EscapesAndEncodesTextAndAttributeValues)
{
    struct Case {
        const char* what;
        std::string text;   // UTF-8
        std::string written;
    };
    // Some literals are split after a hexadecimal escape, because a following letter such as b or
    // c would otherwise be read as another digit of it.
    const Case cases[] = {
        {"markup characters", "A&B<X>\"D'", "A&amp;B&lt;X&gt;&quot;D&apos;"},
        {"line feed as a reference to character 13", "one\ntwo", "one&#xd;two"},
        {"carriage return and tab unchanged", "one\rtwo\tthree", "one\rtwo\tthree"},
        {"two-byte character", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"three-byte character", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
        {"character beyond the 16-bit plane as one 4-byte sequence", "G \xF0\x9D\x84\x9E clef",
         "G \xF0\x9D\x84\x9E clef"},
        {"control characters other than tab, CR and LF dropped", "a\x01"
                                                                 "b\x08\x0B\x0C\x1F"
                                                                 "c\x7F",
         "abc\x7F"},
        {"U+FFFE and U+FFFF dropped", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
    };
    for (const Case& c : cases) {
        // The same expected string serves for text and for attribute values, so quotes are escaped
        // in text as well, where XML would not require it.
        CXmlWriter text;
        text.TextElement("t", CString(c.text.c_str()));
        EXPECT_EQ(XmlWriterOutput(text), "\r\n<t>" + c.written + "</t>") << c.what;

        CXmlWriter attribute;
        attribute.StartElement("t", true, true);
        attribute.AddAttribute("v", CString(c.text.c_str()));
        attribute.CloseStartTag();
        EXPECT_EQ(XmlWriterOutput(attribute), "\r\n<t v=\"" + c.written + "\"/>") << c.what;
    }
}

TEST(CXmlWriter, NeverWritesHalfOfASurrogatePair)
{
    // A surrogate encoded on its own is no UTF-8 character; whatever stands
    // in for it, the surrogate's bytes never reach the file.
    CXmlWriter writer;
    // The two sequences are U+D800 and U+DFFF, the first and last surrogate, each encoded as if it
    // were a character.
    writer.TextElement("t", "a\xED\xA0\x80" "b\xED\xBF\xBF" "c");
    const std::string text = XmlWriterOutput(writer);
    EXPECT_EQ(text.find("\xED\xA0"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xED\xBF"), std::string::npos) << text;
    // Only the ends are compared, the first 6 and the last 5 bytes. What the writer puts in place
    // of the surrogates is left open, but the letters around them must survive.
    EXPECT_EQ(text.substr(0, 6), "\r\n<t>a");
    EXPECT_EQ(text.substr(text.size() - 5), "c</t>");
}

// A locale of our own whose decimal point is a comma, made with localedef
// from a source that needs no locale package: an ASCII character map and the
// numeric category only. Active on this thread while the fixture lives.
class CXmlWriterCommaLocale : public ::testing::Test {
protected:
    // Builds the locale, loads it, makes it current for this thread and proves that it works. When
    // an ASSERT fails here the test body is skipped but TearDown still runs, so TearDown has to
    // cope with a locale that was never made.
    void SetUp() override
    {
        WriteXmlTestFile(m_folder.Path("ascii.cm"), "<code_set_name> MELVANE-ASCII\n<comment_char> %\n"
                                                    "<escape_char> /\n<mb_cur_min> 1\n<mb_cur_max> 1\n"
                                                    "CHARMAP\n<U0000>..<U007F> /x00\nEND CHARMAP\n");
        WriteXmlTestFile(m_folder.Path("comma.src"), "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                                     "grouping 3;3\nEND LC_NUMERIC\n");
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        // -c: the other categories are missing on purpose.
        localedef.start("localedef", {"-c", "-i", QString::fromStdString(m_folder.Path("comma.src")), "-f",
                                      QString::fromStdString(m_folder.Path("ascii.cm")),
                                      QString::fromStdString(m_folder.Path("comma"))});
        // This checks only that the program ran to its end. Whether it produced a locale shows
        // when setlocale loads it below, and its own messages are printed there.
        ASSERT_TRUE(localedef.waitForFinished(30000)) << "localedef did not run";

        // Loaded through the process locale for a moment, then kept as a
        // copy for this thread only (newlocale with LOCPATH leaks in glibc).
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        // A null array means that the variable was not set, which differs from set but empty; the
        // restoring code below needs that difference. LOCPATH names the folder where glibc looks
        // for locales, so "comma" is found in the test's folder.
        const QByteArray oldPath = qgetenv("LOCPATH");
        qputenv("LOCPATH", QByteArray::fromStdString(m_folder.Path()));
        const bool loaded = std::setlocale(LC_NUMERIC, "comma") != nullptr;
        // The copy has to be taken before the process locale is set back on the next line, as it
        // copies whatever is global at that moment.
        if (loaded)
            m_locale = duplocale(LC_GLOBAL_LOCALE);
        std::setlocale(LC_NUMERIC, previous.c_str());
        if (oldPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldPath);
        // Checked only after the process locale and LOCPATH have been restored, so a failure here
        // cannot leave them changed for later tests.
        ASSERT_TRUE(loaded) << localedef.readAll().toStdString();
        ASSERT_NE(m_locale, locale_t(nullptr));
        m_previous = uselocale(m_locale);

        char probe[16];
        // snprintf follows the locale of the thread. Without this probe a locale that had no
        // effect would let the number tests pass without testing anything.
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        ASSERT_STREQ(probe, "0,5") << "the decimal-comma locale is not in effect";
    }
    void TearDown() override
    {
        // The thread must go back to its earlier locale before this one is freed, because a locale
        // still in use may not be freed. If none was made there is nothing to undo.
        if (m_locale != locale_t(nullptr)) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }

private:
    XmlTestFolder m_folder;
    locale_t m_locale = locale_t(nullptr);
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

TEST_F(CXmlWriterCommaLocale, WritesNumbersWithADecimalPoint)
{
    struct Case {
        const char* what;
        std::function<void(CXmlWriter&)> write;
        std::string expected;
    };
    // Wraps a call that adds one attribute into a complete empty element. The callable is captured
    // by value, since the returned lambda outlives the parameter.
    const auto inAttribute = [](std::function<void(CXmlWriter&)> add) {
        return [add](CXmlWriter& w) {
            w.StartElement("e", true, true);
            add(w);
            w.CloseStartTag();
        };
    };
    // Real attributes carry four decimals and real elements two: -12345.67891 becomes -12345.6789,
    // and 6 becomes 6.00. Colours keep red in the low byte, so RGB(0x12, 0xAB, 0x05) is the number
    // 0x05AB12 and is written as #12AB05.
    const Case cases[] = {
        {"real attribute", inAttribute([](CXmlWriter& w) { w.AddRealAttribute("default-x", 0.5); }),
         "\r\n<e default-x=\"0.5000\"/>"},
        {"large negative real, no digit grouping",
         inAttribute([](CXmlWriter& w) { w.AddRealAttribute("x", -12345.67891); }), "\r\n<e x=\"-12345.6789\"/>"},
        {"real element", [](CXmlWriter& w) { w.RealElement("tenths", 6); }, "\r\n<tenths>6.00</tenths>"},
        {"int attribute", inAttribute([](CXmlWriter& w) { w.AddIntAttribute("number", -1234567); }),
         "\r\n<e number=\"-1234567\"/>"},
        {"int element and int text",
         [](CXmlWriter& w) {
             // The test locale groups digits by threes with a point, so a writer that followed it
             // could give 10.080 here.
             w.IntElement("divisions", 10080);
             w.StartElement("n", false, false);
             w.WriteInt(1000);
             w.EndElement();
         },
         "\r\n<divisions>10080</divisions>\r\n<n>1000</n>"},
        {"colour, red in the low byte", inAttribute([](CXmlWriter& w) { w.AddColorAttribute("color", 0x0000FF); }),
         "\r\n<e color=\"#FF0000\"/>"},
        {"colour in upper-case hexadecimal",
         inAttribute([](CXmlWriter& w) { w.AddColorAttribute("color", RGB(0x12, 0xAB, 0x05)); }),
         "\r\n<e color=\"#12AB05\"/>"},
    };
    for (const Case& c : cases) {
        CXmlWriter writer;
        c.write(writer);
        EXPECT_EQ(XmlWriterOutput(writer), c.expected) << c.what;
    }
}

TEST(CXmlWriter, GrowsBeyondItsFirstBufferAndSavesEveryByte)
{
    XmlTestFolder folder;
    CXmlWriter writer;
    // A declaration-sized piece longer than one growth step, then many
    // small pieces.
    const std::string longType(25000, 'd');
    writer.WriteDoctype(longType.c_str());
    writer.StartElement("values", false, false);
    for (int i = 0; i < 2000; ++i)
        writer.IntElement("n", i);
    writer.EndElement();

    const std::string text = XmlWriterOutput(writer);
    // The text comes to 51924 bytes: 25013 for the document type, 26890 for the 2000 numbers and
    // 21 for the outer element. That is more than the 40960 asked for here.
    ASSERT_GT(text.size(), 10240u * 4);
    // The 10 is the length of "<!DOCTYPE " and the 3 that of the closing bracket with its line
    // break.
    EXPECT_EQ(text.substr(0, 10 + longType.size() + 3), "<!DOCTYPE " + longType + ">\r\n");
    EXPECT_NE(text.find("\r\n\t<n>1999</n>\r\n</values>"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 9), "</values>") << "no line break after the last end tag";

    const std::string path = folder.Path("long.xml");
    ASSERT_TRUE(writer.SaveToFile(path.c_str()));
    EXPECT_EQ(ReadXmlTestFile(path), text);
}

TEST(CXmlWriter, SavingReplacesAFileOnlyWhenEveryByteWasWritten)
{
    XmlTestFolder folder;
    CXmlWriter writer;
    writer.StartElement("values", false, false);
    // The 3000 numbers make a text of about 40 KB, ten times the limit set below, so the write is
    // sure to fail after it has begun.
    for (int i = 0; i < 3000; ++i)
        writer.IntElement("n", i);
    writer.EndElement();

    // A folder that does not exist.
    const std::string missing = folder.Path("missing/score.xml");
    EXPECT_FALSE(writer.SaveToFile(missing.c_str()));
    // The failed save must not create the missing folder either.
    EXPECT_TRUE(folder.Entries().isEmpty());

    // A write that fails part way leaves the older file byte for byte.
    const std::string path = folder.Path("score.xml");
    const std::string older = "<?xml version=\"1.0\"?>\r\n<older>\xC3\xA9</older>";
    WriteXmlTestFile(path, older);
    {
        // The limit holds for this block only. Its destructor lifts it before the file is read
        // back and before the second save, which has to succeed.
        XmlWriterFileSizeLimit fullDisk(4096);
        EXPECT_FALSE(writer.SaveToFile(path.c_str()));
    }
    EXPECT_EQ(ReadXmlTestFile(path), older);
    // Entries lists hidden files too, so a temporary file with a leading dot would also be
    // noticed.
    EXPECT_EQ(folder.Entries(), QStringList{"score.xml"}) << "no temporary file is left behind";

    // A failed save leaves the writer's text as it was, and the same writer can save again.
    ASSERT_TRUE(writer.SaveToFile(path.c_str()));
    EXPECT_EQ(ReadXmlTestFile(path), XmlWriterOutput(writer));
    EXPECT_EQ(folder.Entries(), QStringList{"score.xml"});
}

TEST(CXmlWriter, ATitleWithAControlCharacterALineFeedAndAClefIsWellFormed)
{
    XmlTestFolder folder;
    CXmlWriter writer;
    writer.WriteDeclaration(false);
    writer.WriteDoctype("score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                        "\"http://www.musicxml.org/dtds/partwise.dtd\"");
    writer.StartElement("score-partwise", false, true);
    writer.AddAttribute("version", "4.0");
    writer.CloseStartTag();
    writer.StartElement("work", false, false);
    // The split literal keeps B from being read as part of the escape. The control character is
    // dropped, so A and B come together. The line feed is read back as a carriage return: a parser
    // turns a raw one into a line feed, but not one written as a reference.
    writer.TextElement("work-title", "A\x01" "B\nC\xF0\x9D\x84\x9E");
    writer.EndElement();
    writer.EndElement();
    const std::string path = folder.Path("title.xml");
    ASSERT_TRUE(writer.SaveToFile(path.c_str()));

    CJXXmlTree tree;
    CString error;
    // Loading the file with the parser is the proof that it is well-formed; the title is then the
    // first child of the root's first child.
    ASSERT_TRUE(LoadXmlTree(tree, path.c_str(), &error)) << static_cast<const char*>(error);
    const CJXXmlElement* title = tree.GetRoot()->GetFirstChild()->GetFirstChild();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetName(), "work-title");
    // The line feed was written as a reference to character 13.
    EXPECT_EQ(title->GetText(), "AB\rC\xF0\x9D\x84\x9E");
}

} // namespace
} // namespace jx
