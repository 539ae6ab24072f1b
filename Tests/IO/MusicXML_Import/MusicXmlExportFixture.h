// A score of one part exported to MusicXML and loaded back as an element
// tree, every exported file checked against the schema and the DTD, with
// the means to build the score and to read the tree.
#pragma once

#include "LoadXmlTree.h"
#include "MusicXmlExporter.h"
#include "MusicXmlSchemaCheck.h"
#include "XmlTestFiles.h"
#include "XmlTree.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jx::test {

// ---- Reading the exported tree ----

inline void ExportTestCollect(const CJXXmlElement* element, const char* name, std::vector<const CJXXmlElement*>& found)
{
    for (const CJXXmlElement* child = element->GetFirstChild(); child; child = child->GetNextSibling()) {
        // A match is stored before its descendants are searched, which gives document order. The
        // starting element itself is not tested.
        if (child->GetName() == name)
            found.push_back(child);
        // The search goes on below a match too, so matches nested in one another are all found.
        ExportTestCollect(child, name, found);
    }
}

// Every element of the name below the element, in document order.
inline std::vector<const CJXXmlElement*> ExportAll(const CJXXmlElement* element, const char* name)
{
    // The pointers belong to the tree and must not be used once it is loaded again.
    std::vector<const CJXXmlElement*> found;
    ExportTestCollect(element, name, found);
    return found;
}

// The text of the first element of the name below the element; "<none>".
inline std::string ExportText(const CJXXmlElement* element, const char* name)
{
    // An element that is present but empty gives an empty string, which differs from the marker
    // for a missing one.
    const auto found = ExportAll(element, name);
    return found.empty() ? "<none>" : std::string(found.front()->GetText());
}

inline std::string ExportAttr(const CJXXmlElement* element, const char* name)
{
    // An attribute without a value gives an empty string and not the marker. Just this element is
    // looked at, not those below it.
    CString value;
    return element->GetAttribute(name, value) ? std::string(value) : "<none>";
}

// The duration of a measure's first "forward".
inline std::string ForwardOf(const CJXXmlElement* measure)
{
    const auto forwards = ExportAll(measure, "forward");
    return forwards.empty() ? "<none>" : ExportText(forwards.front(), "duration");
}

// The names of an element's children, joined by blanks.
inline std::string ExportChildNames(const CJXXmlElement* element)
{
    std::string names;
    for (const CJXXmlElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
        names += (names.empty() ? "" : " ") + std::string(child->GetName());
    return names;
}

// Holds a score with one part and the transaction through which it is edited. A test builds the
// score with the helpers, calls Export and reads the tree from the root it returns; a later Export
// loads into the same tree.
class MusicXmlExportTest : public ::testing::Test {
protected:
    // The transaction takes the addresses of the document and the history and the document's id
    // counter, so those members are declared, and thus constructed, before it.
    MusicXmlExportTest() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([this] { score.InsertPart(transaction, 0); });
    }

    // Puts a change between one Begin and one End. AddStaff, GrowTo, Key and Clef open a step of
    // their own, so calling one of them inside a Step would begin the transaction twice.
    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager(std::size_t part = 0) { return *score.GetPart(part)->GetSystemManager(); }
    CSystem& System(std::size_t k) { return *Manager().GetSystem(k); }
    // The system comes first and the staff second, the reverse of the lookup; Key and Clef take
    // them in the same order.
    CMeasure& Measure(std::size_t system, int staff = 0) { return *Manager().GetStaff(staff)->GetMeasure(system); }
    CStaff& Staff(int s) { return *Manager().GetStaff(s); }

    // Appends systems until the count is reached and removes none: GrowTo(2) on a score of one
    // system adds one.
    void GrowTo(std::size_t systems)
    {
        Step([this, systems] {
            while (Manager().GetSystemCount() < systems)
                Manager().CreateSystem(transaction, Manager().GetSystemCount(), true);
        });
    }
    // The new staff goes in after the last one, so the staves before it keep their indexes.
    CStaff& AddStaff(std::int32_t ossia = ossiaNone)
    {
        CStaff* staff = nullptr;
        Step([&] { staff = Manager().CreateStaff(transaction, ossia, Manager().GetStaffCount()); });
        return *staff;
    }
    CRestChunk& Rest(CMeasure& measure, std::int32_t position, int code, int dots = 0, int voice = -1)
    {
        // Voices that rest at the same position share one event; a new event is made when the
        // position has none.
        CVerticalEventChunk* event = measure.FindEventAtPosition(position, true, false);
        if (!event)
            event = CVerticalEventChunk::Insert(transaction, measure, position);
        CRestChunk* rest = CRestChunk::Insert(transaction, *event, voice, code);
        if (dots != 0)
            rest->SetParamRaw(durationParamDots, dots);
        return *rest;
    }
    void Meter(std::size_t system, std::int32_t beats, std::int32_t beatType)
    {
        CTimeSignatureChunk::Insert(transaction, System(system), transaction.NextId())->SetValues(beats, beatType, true);
    }
    void Key(std::size_t system, int staff, int count, int kind)
    {
        Step([&] { Measure(system, staff).SetKeySignature(transaction, count, kind, false); });
    }
    void Clef(std::size_t system, int staff, int kind)
    {
        Step([&] { Measure(system, staff).SetStartClefKind(transaction, kind); });
    }
    // A staff group of the staves from first to last.
    void Bracket(int first, int last)
    {
        // The first staff also carries 0x200, which the staves that continue the group lack.
        for (int s = first; s <= last; ++s)
            Staff(s).SetBracketingDirect(s == first ? 0x300u : 0x100u);
    }

    // Exports every part to the name, checks every file against the schema
    // and the DTD, and loads the file of the part.
    const CJXXmlElement* Export(const char* name = "song.xml", std::size_t part = 0)
    {
        const std::string path = folder.Path(name);
        // All parts are exported and checked although one is loaded, so a bad file of another part
        // fails the test too. The checks are EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
            CMusicXmlExporter exporter(score, path.c_str());
            // Prepare has to come first, as ExportPart fails without it.
            EXPECT_TRUE(exporter.Prepare(static_cast<int>(p)));
            EXPECT_TRUE(exporter.ExportPart(nullptr, static_cast<int>(p)));
            // With more than one part the file name carries a part number, so the real name is
            // worked out here.
            const CString file = CMusicXmlExporter::PartFilePath(path.c_str(), static_cast<int>(p),
                                                                 score.GetPartCount());
            // The check returns its message, and an empty one means that the file is valid.
            EXPECT_EQ(CheckMusicXmlFile(static_cast<const char*>(file)), "") << static_cast<const char*>(file);
            if (p == part) {
                CString error;
                EXPECT_TRUE(LoadXmlTree(tree, file, &error)) << static_cast<const char*>(error);
            }
        }
        return tree.GetRoot();
    }
    // Collects the measures of all part elements in the file, so with two staff groups the second
    // group's measures follow the first's.
    std::vector<const CJXXmlElement*> Measures(const CJXXmlElement* root) { return ExportAll(root, "measure"); }

    XmlTestFolder folder;
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
    CJXXmlTree tree;
};

} // namespace jx::test
