/*
 * Checks the archive's byte format and its behaviour on bad input by storing to a real file,
 * comparing the bytes, and loading them or hand-made ones again. Store and Load of the fixture
 * wrap a callback in an open file and archive. Three small classes stand for a linked object, a
 * plain value and an object that cannot be stored. Expected bytes are put together with Concat and
 * Text. Exceptions arrive as pointers, so a handler has to call Delete on them.
 */
#include "CArchiveException.h"
#include "CObList.h"
#include "IO/CArchive.h"
#include "IO/CFile.h"
#include "CaughtCause.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace jx {
namespace {

using ByteVector = std::vector<unsigned char>;

ByteVector ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so reading goes on to the end of the file.
    return ByteVector(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const ByteVector& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A stored object with a value, a text and a reference to another object
// (not owned).
class CArchiveTestNote : public CObject {
    DECLARE_SERIAL(CArchiveTestNote)
public:
    void Serialize(CArchive& ar) override
    {
        // One function serves both directions, so the two branches must name the fields in the
        // same order.
        if (ar.IsStoring()) {
            ar << m_pitch << m_text << m_link;
        } else {
            // Taken before the fields, because reading m_link may load another object with a
            // schema of its own.
            m_schemaSeen = ar.GetObjectSchema();
            ar >> m_pitch >> m_text >> m_link;
        }
    }
    int m_pitch = 0;
    CString m_text;
    CObject* m_link = nullptr;
    // Not stored; it only reports what the archive said while loading.
    UINT m_schemaSeen = 0;
};
// The 2 is the schema number, which appears in the stored bytes after the new-class tag.
IMPLEMENT_SERIAL(CArchiveTestNote, CObject, 2)

class CArchiveTestRest : public CObject {
    DECLARE_SERIAL(CArchiveTestRest)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_length;
        else
            ar >> m_length;
    }
    WORD m_length = 0;
};
IMPLEMENT_SERIAL(CArchiveTestRest, CObject, 0)

// Not serializable: only a run-time class record.
class CArchiveTestPlain : public CObject {
    DECLARE_DYNAMIC(CArchiveTestPlain)
};
IMPLEMENT_DYNAMIC(CArchiveTestPlain, CObject)

class ArchiveTest : public ::testing::Test {
protected:
    // Stores through `write`, returns the file's bytes.
    template <class F>
    ByteVector Store(F write, int bufferSize = 4096)
    {
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, bufferSize);
        write(ar);
        // Writes out what is still buffered, so it must come before the file is closed and read
        // back.
        ar.Close();
        file.Close();
        return ReadBytes(m_path);
    }

    // Loads the bytes through `read`.
    template <class F>
    void Load(const ByteVector& bytes, F read)
    {
        WriteBytes(m_path, bytes);
        CFile file(m_path.c_str(), CFile::modeRead);
        // Declared after the file and so destroyed before it, also when the callback throws.
        CArchive ar(&file, CArchive::load);
        read(ar);
    }

    test::TestFolder m_dir;
    // Depends on m_dir being initialised first, so the order of these two members matters.
    std::string m_path = m_dir.Path("archive.bin");
};

ByteVector Concat(std::initializer_list<ByteVector> parts)
{
    ByteVector all;
    for (const ByteVector& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Gives the characters alone, with no length and no terminator; callers write the length
// themselves.
ByteVector Text(const char* text)
{
    return ByteVector(text, text + std::strlen(text));
}

TEST_F(ArchiveTest, PrimitivesRoundTripLittleEndian)
{
    const ByteVector bytes = Store([](CArchive& ar) {
        ar << true << 'c' << static_cast<signed char>(-2) << BYTE(0xAB) << SHORT(-3) << WORD(0x1234) << INT(-5)
           << UINT(0xDEADBEEF) << LONGLONG(-7) << ULONGLONG(0x0102030405060708) << 1.5f << -2.25;
    });
    ASSERT_EQ(bytes.size(), 1u + 1 + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8);
    // Four one-byte values come first, so offset 4 is the low byte of -3, which is 0xFFFD. The
    // WORD follows at offset 6 with its low byte first.
    EXPECT_EQ(bytes[4], 0xFD);
    EXPECT_EQ(bytes[6], 0x34);
    EXPECT_EQ(bytes[7], 0x12);

    Load(bytes, [](CArchive& ar) {
        bool b = false;
        char c = 0;
        signed char sc = 0;
        BYTE by = 0;
        SHORT s = 0;
        WORD w = 0;
        INT i = 0;
        UINT u = 0;
        LONGLONG ll = 0;
        ULONGLONG ull = 0;
        float f = 0;
        double d = 0;
        ar >> b >> c >> sc >> by >> s >> w >> i >> u >> ll >> ull >> f >> d;
        EXPECT_TRUE(b);
        EXPECT_EQ(c, 'c');
        EXPECT_EQ(sc, -2);
        EXPECT_EQ(by, 0xAB);
        EXPECT_EQ(s, -3);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(i, -5);
        EXPECT_EQ(u, 0xDEADBEEFu);
        EXPECT_EQ(ll, -7);
        EXPECT_EQ(ull, 0x0102030405060708u);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.25);
        // Everything has been read by now, so one more byte must report the end of the file.
        EXPECT_EQ(test::CaughtCause<CArchiveException>([&] { ar >> by; }), CArchiveException::endOfFile);
    });
}

TEST_F(ArchiveTest, CountsTakeTheWideFormFrom0xFFFF)
{
    const ByteVector bytes = Store([](CArchive& ar) {
        ar.WriteCount(65534);
        ar.WriteCount(65535);
        ar.WriteCount(0x12345678);
        ar.WriteCount(0);
    });
    // 65534 still fits in two bytes. From 65535 on, 0xFFFF is written as an escape and the value
    // follows in four bytes, so 65535 itself takes six.
    EXPECT_EQ(bytes, (ByteVector{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
                            0x00, 0x00}));
    Load(bytes, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadCount(), 65534u);
        EXPECT_EQ(ar.ReadCount(), 65535u);
        EXPECT_EQ(ar.ReadCount(), 0x12345678u);
        EXPECT_EQ(ar.ReadCount(), 0u);
    });
}

TEST_F(ArchiveTest, StringsOfEveryLengthForm)
{
    // The lengths lie on both sides of each change of form. 255 is the escape from the one-byte
    // length, and 0xFFFE cannot be a two-byte length because FF FE FF marks a wide-character
    // string.
    const std::vector<CString> texts = {CString(), CString("Grüße"), CString('a', 254), CString('b', 255),
                                        CString('c', 0xFFFD), CString('d', 0xFFFE), CString('e', 70000)};
    const ByteVector bytes = Store([&](CArchive& ar) {
        for (const CString& t : texts)
            ar << t;
    });
    EXPECT_EQ(bytes[0], 0x00);
    // Byte 0 is the length of the empty string. The second text has five letters, two of which
    // take two bytes in UTF-8.
    EXPECT_EQ(bytes[1], 7) << "UTF-8 bytes are counted";
    Load(bytes, [&](CArchive& ar) {
        for (const CString& t : texts) {
            // Loading an empty string must also replace the old contents.
            CString read("stale");
            ar >> read;
            EXPECT_EQ(read.GetLength(), t.GetLength());
            EXPECT_TRUE(read == t);
        }
    });
}

TEST_F(ArchiveTest, SmallBuffersGrowTo128AndFlushWhenFull)
{
    CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
    char callerBuffer[100];
    {
        // Asks for 100 bytes, which is raised to 128, more than the caller's buffer can hold.
        CArchive ar(&file, CArchive::store, 100, callerBuffer);
        for (WORD i = 0; i < 64; ++i)
            ar << i;
        // 64 values of 2 bytes fill the 128 exactly, and a full buffer alone does not cause a
        // write.
        EXPECT_EQ(file.GetLength(), 0u);
        ar << WORD(64);
        EXPECT_EQ(file.GetLength(), 128u) << "written when the 65th value did not fit";
        for (WORD i = 65; i < 130; ++i)
            ar << i;
    }   // the destructor flushes the rest
    // 130 values of 2 bytes.
    EXPECT_EQ(file.GetLength(), 260u);
    file.Close();

    CFile in(m_path.c_str(), CFile::modeRead);
    {
        CArchive ar(&in, CArchive::load, 128);
        WORD w = 0;
        ar >> w >> w;
        EXPECT_EQ(w, 1);
        char block[300];
        // The file has 260 bytes and two values took 4, which leaves 256. Raw reads return a short
        // count where the operators throw.
        EXPECT_EQ(ar.Read(block, 300), 256u) << "a short read at the end is no error";
        ar.Close();
    }
    in.Seek(0, CFile::begin);
    {
        CArchive ar(&in, CArchive::load, 128);
        WORD w = 0;
        ar >> w;
        ar.Close();
        // The archive read ahead into its buffer, so Close has to move the file back to just after
        // the one value used.
        EXPECT_EQ(in.GetPosition(), 2u) << "unread buffered bytes are given back";
    }
}

TEST_F(ArchiveTest, WrongDirectionIsRefused)
{
    Store([](CArchive& ar) {
        WORD w = 0;
        try {
            ar >> w;
            ADD_FAILURE();
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
            EXPECT_FALSE(e->m_strFileName.IsEmpty());
            e->Delete();
        }
        CArchiveTestPlain plain;
        try {
            // The cast selects the operator for objects. The class has only a run-time record, so
            // the archive refuses it when storing.
            ar << static_cast<const CObject*>(&plain);
            ADD_FAILURE() << "an object that could not be read back";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badClass);
            e->Delete();
        }
    });
    // The content does not matter here; the file only has to exist for loading.
    Load(ByteVector{1, 0}, [](CArchive& ar) {
        try {
            ar.WriteCount(1);
            ADD_FAILURE();
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
            e->Delete();
        }
    });
}

TEST_F(ArchiveTest, ObjectsRoundTripWithClassesNullsAndRepeatedReferences)
{
    CArchiveTestNote a;
    a.m_pitch = 60;
    a.m_text = "first";
    CArchiveTestNote b;
    b.m_pitch = 62;
    b.m_text = "second";
    b.m_link = &a;
    // Storing a must not follow the links for ever. The second meeting with a is written as its
    // index instead of its data.
    a.m_link = &b;   // a cycle
    CArchiveTestRest r;
    r.m_length = 480;
    CObList list;
    list.AddTail(&a);
    list.AddTail(nullptr);
    list.AddTail(&r);
    list.AddTail(&b);
    list.AddTail(&a);

    const ByteVector bytes = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&list); });
    // The list's own class comes first (index 1, the list 2), then the first
    // note's class (3) and the note (4).
    const ByteVector head = Concat({{0xFF, 0xFF, 0, 0, 7, 0}, Text("CObList"), {5, 0},
                               {0xFF, 0xFF, 2, 0, 16, 0}, Text("CArchiveTestNote"), {60, 0, 0, 0}});
    // Checked first, because the range built from head.size() would otherwise run past the end.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(ByteVector(bytes.begin(), bytes.begin() + head.size()), head);

    Load(bytes, [&](CArchive& ar) {
        CObject* read = nullptr;
        ar >> read;
        auto* readList = DYNAMIC_DOWNCAST(CObList, read);
        ASSERT_NE(readList, nullptr);
        ASSERT_EQ(readList->GetCount(), 5);
        POSITION pos = readList->GetHeadPosition();
        auto* ra = DYNAMIC_DOWNCAST(CArchiveTestNote, readList->GetNext(pos));
        EXPECT_EQ(readList->GetNext(pos), nullptr);
        auto* rr = DYNAMIC_DOWNCAST(CArchiveTestRest, readList->GetNext(pos));
        auto* rb = DYNAMIC_DOWNCAST(CArchiveTestNote, readList->GetNext(pos));
        CObject* again = readList->GetNext(pos);
        ASSERT_NE(ra, nullptr);
        ASSERT_NE(rb, nullptr);
        ASSERT_NE(rr, nullptr);
        // The same pointer, so it must not be deleted a second time below.
        EXPECT_EQ(again, ra) << "a repeated reference is the same object";
        EXPECT_EQ(ra->m_pitch, 60);
        EXPECT_TRUE(ra->m_text == "first");
        EXPECT_EQ(ra->m_link, rb);
        EXPECT_EQ(rb->m_link, ra);
        EXPECT_EQ(rb->m_pitch, 62);
        // b is first met inside a through its link, after the note class has already been
        // described, so only the class index was stored for it.
        EXPECT_EQ(rb->m_schemaSeen, 2u) << "the schema of a class met again by index";
        EXPECT_EQ(rr->m_length, 480);
        // Outside an object's own loading there is no schema to report.
        EXPECT_EQ(ar.GetObjectSchema(), 0xFFFFFFFFu);
        // The notes point at each other but own nothing, so each object is deleted once here and
        // the list after them.
        delete ra;
        delete rb;
        delete rr;
        delete readList;
    });
}

TEST_F(ArchiveTest, BigTablesUseThe32BitTags)
{
    // More than 0x7FFF entries: later objects and repeats need the wide tags.
    std::vector<CArchiveTestRest> rests(0x8001);
    CObList list;
    for (CArchiveTestRest& r : rests) {
        // The position in the vector serves as the value; the largest, 0x8000, still fits a WORD.
        r.m_length = static_cast<WORD>(&r - rests.data());
        list.AddTail(&r);
    }
    list.AddTail(&rests.back());
    // Serialize is called directly, so no class or object record is written for the list itself,
    // and the loading side does the same.
    const ByteVector bytes = Store([&](CArchive& ar) { list.Serialize(ar); });

    Load(bytes, [&](CArchive& ar) {
        CObList read;
        read.Serialize(ar);
        std::vector<CArchiveTestRest*> items;
        for (POSITION pos = read.GetHeadPosition(); pos != nullptr;)
            items.push_back(static_cast<CArchiveTestRest*>(read.GetNext(pos)));
        ASSERT_EQ(items.size(), 0x8002u);
        EXPECT_EQ(items.back(), items[0x8000]) << "the repeat of the last object";
        // Stops before the last item, which is the repeated pointer and would be deleted twice.
        for (std::size_t i = 0; i < 0x8001; ++i) {
            EXPECT_EQ(items[i]->m_length, static_cast<WORD>(i));
            delete items[i];
        }
    });
}

// Damaged archives are refused with an archive exception, never read out of
// bounds; objects half read are not leaked.
TEST_F(ArchiveTest, DamagedArchivesAreRefused)
{
    const ByteVector noteClass = Concat({{0xFF, 0xFF, 2, 0, 16, 0}, Text("CArchiveTestNote")});
    // Seven bytes follow the class: four for the pitch, one for the empty text and two for the
    // null link.
    const ByteVector goodNote = Concat({noteClass, {1, 0, 0, 0, 0, 0, 0}});   // pitch 1, "", null link
    struct Case {
        const char* what;
        ByteVector bytes;
        int cause;
    };
    // In a two-byte tag the top bit marks a class, so 01 80 is class 1 and 01 00 is object 1. The
    // value 0x7FFF announces a four-byte tag with the same rule. Classes and objects share one
    // numbering: after noteClass the class is 1 and the note is 2, so a link of 2 is the note
    // itself and 0x8002 wrongly asks for it as a class.
    const Case cases[] = {
        {"empty", {}, CArchiveException::endOfFile},
        {"half a tag", {0x01}, CArchiveException::endOfFile},
        {"object index never stored", {0x01, 0x00}, CArchiveException::badIndex},
        {"class index never stored", {0x01, 0x80}, CArchiveException::badIndex},
        {"wide class index out of range", {0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80}, CArchiveException::badIndex},
        {"wide tag cut short", {0xFF, 0x7F, 0x05}, CArchiveException::endOfFile},
        {"unknown class name", Concat({{0xFF, 0xFF, 0, 0, 7, 0}, Text("CNoSuch")}), CArchiveException::badClass},
        {"class name too long", Concat({{0xFF, 0xFF, 0, 0, 64, 0}, ByteVector(64, 'C')}), CArchiveException::badClass},
        {"class name cut short", Concat({{0xFF, 0xFF, 0, 0, 16, 0}, Text("CArch")}), CArchiveException::badClass},
        {"description cut short", {0xFF, 0xFF, 2}, CArchiveException::endOfFile},
        {"object data cut short", Concat({noteClass, {1, 0}}), CArchiveException::endOfFile},
        {"string longer than the file", Concat({noteClass, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'x'}}),
         CArchiveException::endOfFile},
        {"wide-character string", Concat({noteClass, {1, 0, 0, 0, 0xFF, 0xFE, 0xFF}}), CArchiveException::badSchema},
        {"link to the class entry as an object", Concat({noteClass, {1, 0, 0, 0, 0, 0x01, 0x00}}),
         CArchiveException::badIndex},
        {"link to the object entry as a class", Concat({noteClass, {1, 0, 0, 0, 0, 0x02, 0x80}}),
         CArchiveException::badIndex},
        {"link to itself is fine, then a bad second object", Concat({noteClass, {1, 0, 0, 0, 0, 0x02, 0x00}, {0x09, 0x00}}),
         CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.bytes, [&](CArchive& ar) {
            std::vector<CObject*> loaded;
            try {
                // Two reads, because the last case has a valid first object and fails only on the
                // second.
                for (int i = 0; i < 2; ++i) {
                    CObject* o = ar.ReadObject(nullptr);
                    ASSERT_NE(o, nullptr);
                    loaded.push_back(o);
                }
                ADD_FAILURE() << "accepted";
            } catch (CArchiveException* e) {
                EXPECT_EQ(e->m_cause, c.cause);
                e->Delete();
            }
            // Frees what was returned before the exception. An object that failed half way was
            // never handed out, so it is not in this list.
            for (CObject* o : loaded)
                delete o;
        });
    }

    // A class other than the one asked for.
    Load(goodNote, [](CArchive& ar) {
        try {
            // The bytes are valid, so the refusal comes only from the class that was asked for.
            ar.ReadObject(RUNTIME_CLASS(CArchiveTestRest));
            ADD_FAILURE() << "accepted";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badClass);
            e->Delete();
        }
    });
}

} // namespace
} // namespace jx
