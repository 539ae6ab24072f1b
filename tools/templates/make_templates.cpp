// melvane-make-templates OUTDIR [--check]: writes the system templates that
// new scores start from (one small score file per template under
// OUTDIR/templates/) and their table OUTDIR/SysTempl.dat, through the score
// model and the file writer. With --check nothing is written: the program
// fails when a file in OUTDIR differs from what it would write.
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>
#include <vector>

using namespace jx;

namespace {

// One staff of a template. The same three values go into the table text and into the score file,
// except that a tablature or percussion clef makes TemplateScoreBytes convert the staff instead of
// inserting a clef.
struct TemplateStaff {
    int voiceIndex;
    int clef;
    unsigned flags;
};

// One template, with its staves from top to bottom. Their number also decides the staff size and
// spacing in the table. The columns value is the number of systems in the score file; with 0 the
// template has a table entry but no file of its own.
struct TemplateScore {
    const char* resourceName;
    const char* fileName;
    int systemsPerPage[2];
    const char* tablature;    // "T" or "-"
    const char* percussion;   // "P" or "-"
    int columns;
    std::vector<TemplateStaff> staves;
};

// Voice-table indexes of the built-in instrument templates.
const std::vector<TemplateScore>& Templates()
{
    // Built once, on the first call, and then shared, so the table and the score files come from
    // the same rows and the returned reference stays valid to the end of the program.
    static const std::vector<TemplateScore> templates = {
        {"IDR_ST_SYSTEM_SOLO_PART", "Solo_Part.tpl", {8, 10}, "-", "-", 76, {{49, 1, 0x007}}},
        {"IDR_ST_SYSTEM_PIANO", "Piano.tpl", {4, 5}, "-", "-", 44, {{0, 1, 0x303}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_VOCAL_PIANO", "Vocal_Piano.tpl", {3, 4}, "-", "-", 28,
         {{24, 1, 0x003}, {0, 1, 0x301}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_SOLO_PIANO", "Solo_Piano.tpl", {3, 4}, "-", "-", 32,
         {{9, 1, 0x003}, {0, 1, 0x301}, {1, 2, 0x505}}},
        {"IDR_TAB", "TAB.tpl", {8, 10}, "T", "-", 76, {{9, 11, 0x007}}},
        {"IDR_GUITAR_TAB", "Guitar_TAB.tpl", {4, 5}, "T", "-", 76, {{9, 1, 0x007}, {9, 11, 0x007}}},
        {"IDR_ST_SYSTEM_SA_TB", "SA_TB.tpl", {4, 5}, "-", "-", 32, {{66, 1, 0x003}, {67, 2, 0x005}}},
        {"IDR_ST_SYSTEM_SA_TB_PIANO", "SA_TB_Piano.tpl", {2, 3}, "-", "-", 24,
         {{66, 1, 0x003}, {67, 2, 0x001}, {0, 1, 0x301}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_S_A_T_B", "S_A_T_B.tpl", {2, 3}, "-", "-", 24,
         {{60, 1, 0x003}, {61, 1, 0x001}, {62, 1, 0x001}, {63, 2, 0x005}}},
        {"IDR_ST_SYSTEM_S_A_T_B_PIANO", "S_A_T_B_Piano.tpl", {1, 2}, "-", "-", 16,
         {{60, 1, 0x003}, {61, 1, 0x001}, {62, 1, 0x001}, {63, 2, 0x001}, {0, 1, 0x301}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_DUET", "Duet.tpl", {4, 5}, "-", "-", 40, {{9, 1, 0x003}, {9, 1, 0x005}}},
        {"IDR_ST_SYSTEM_ORGAN", "Organ.tpl", {3, 4}, "-", "-", 24, {{4, 1, 0x003}, {5, 2, 0x001}, {6, 9, 0x005}}},
        {"IDR_ST_SYSTEM_QUARTET", "Quartet.tpl", {2, 3}, "-", "-", 24,
         {{49, 1, 0x003}, {50, 1, 0x001}, {51, 4, 0x001}, {52, 2, 0x005}}},
        {"IDR_ST_SYSTEM_QUINTET", "Quintet.tpl", {1, 2}, "-", "-", 16,
         {{49, 1, 0x003}, {50, 1, 0x001}, {51, 4, 0x001}, {52, 2, 0x001}, {0, 1, 0x301}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_SMALL_ORCHESTRA", "Small_Orchestra.tpl", {1, 1}, "-", "-", 10,
         {{21, 1, 0x033}, {28, 1, 0x011}, {20, 1, 0x011}, {31, 2, 0x055}, {36, 1, 0x033}, {42, 1, 0x011},
          {47, 2, 0x055}, {10, 2, 0x033}, {54, 2, 0x055}, {0, 1, 0x303}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_ORCHESTRA", "Orchestra.tpl", {1, 1}, "-", "-", 12,
         {{21, 1, 0x033}, {23, 6, 0x011}, {28, 1, 0x011}, {25, 2, 0x011}, {31, 2, 0x051}, {39, 1, 0x031},
          {34, 2, 0x011}, {42, 2, 0x011}, {47, 9, 0x051}, {49, 1, 0x331}, {50, 1, 0x511}, {51, 4, 0x011},
          {52, 2, 0x011}, {53, 9, 0x051}, {0, 1, 0x301}, {1, 2, 0x505}}},
        {"IDR_ST_SYSTEM_DRUM", "Drum.tpl", {8, 10}, "-", "P", 76, {{68, 10, 0x007}}},
        // The custom page starts from two staves, as the piano does.
        {"IDR_ST_SYSTEM_CUSTOM", "custom", {4, 5}, "-", "-", 0, {{0, 1, 0x303}, {1, 2, 0x505}}},
    };
    return templates;
}

// Staves are drawn smaller the more a system holds.
int TemplateStaffSize(std::size_t staves)
{
    // The upper bounds are inclusive: a piano (2 staves) gets 43, the small orchestra (11) gets 30
    // and the orchestra (16) gets 26.
    return staves <= 4 ? 43 : staves <= 6 ? 36 : staves <= 11 ? 30 : 26;
}

// Distance to the staff above: more room below the first staff of a pair.
int TemplateStaffSpacing(std::size_t staves, std::size_t index)
{
    const int base = index == 0 ? 316 : 392;
    // In whole numbers, 316 and 392 become 237 and 294 for five or six staves, and 158 and 196 for
    // more.
    return staves <= 4 ? base : staves <= 6 ? base * 3 / 4 : base / 2;
}

// The text starts with the number of templates; each template then gives one line, followed by one
// indented line per staff. The staff count in the template's line tells how many staff lines
// follow it.
std::string TableText()
{
    const auto& templates = Templates();
    std::string text = std::to_string(templates.size()) + "\n";
    char line[160];
    for (const TemplateScore& t : templates) {
        // For the piano this gives "IDR_ST_SYSTEM_PIANO Piano.tpl 4 5 2 4 - -". The longest row of
        // the table stays well below the 160 characters of the buffer.
        std::snprintf(line, sizeof line, "%s %s %d %d %zu 4 %s %s\n", t.resourceName, t.fileName,
                      t.systemsPerPage[0], t.systemsPerPage[1], t.staves.size(), t.tablature, t.percussion);
        text += line;
        for (std::size_t s = 0; s < t.staves.size(); ++s) {
            const TemplateStaff& staff = t.staves[s];
            // Size and spacing are derived from the staff count, not stored in the rows. The
            // piano's first staff becomes "43 43 0 316 316 0x0303 1 0", its second "43 43 1 392
            // 392 0x0505 2 0".
            const int size = TemplateStaffSize(t.staves.size());
            const int spacing = TemplateStaffSpacing(t.staves.size(), s);
            // The two further values: the staff's clef kind and its key.
            std::snprintf(line, sizeof line, "    %d %d %d %d %d 0x%04X %d 0\n", size, size, staff.voiceIndex,
                          spacing, spacing, staff.flags, staff.clef);
            text += line;
        }
    }
    return text;
}

// Builds the template as a score in memory and returns the bytes of its file, or an empty array
// when the writer failed. In write mode TemplateOutput takes an empty array as an error.
QByteArray TemplateScoreBytes(const TemplateScore& t)
{
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CPart& part = *score.InsertPart(transaction, 0);
    CSystemManager& manager = *part.GetSystemManager();
    // Starts at 1 because the new part already has its first staff, as it has its first system.
    for (std::size_t s = 1; s < t.staves.size(); ++s)
        manager.InsertStaff(kNoScoreId, ossiaNone, s);
    // All staves are in place before further systems are created, so only the first system has to
    // be completed here. Were the staves inserted later, each system would need this call, as in
    // make_sample.cpp.
    manager.GetSystem(0)->CreateMissingMeasures();
    while (manager.GetSystemCount() < static_cast<std::size_t>(t.columns))
        manager.CreateSystem(transaction, manager.GetSystemCount(), true);
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        CSystem& system = *manager.GetSystem(k);
        for (std::size_t s = 0; s < t.staves.size(); ++s)
            system.GetMeasure(s)->SetShown(true);
    }
    // The time signature belongs to the system and is inserted once, while clefs and keys are set
    // staff by staff below.
    CTimeSignatureChunk::Insert(transaction, *manager.GetSystem(0), transaction.NextId())->SetValues(4, 4, false);
    for (std::size_t s = 0; s < t.staves.size(); ++s) {
        const TemplateStaff& row = t.staves[s];
        CStaff& staff = *manager.GetStaff(static_cast<int>(s));
        staff.SetVoiceTableIndexDirect(row.voiceIndex);
        staff.SetBracketingDirect(row.flags);
        CMeasure& first = *manager.GetSystem(0)->GetMeasure(s);
        // Tablature and percussion staves leave the loop early: they get no clef chunk and no key
        // signature here.
        if (row.clef == clefTablature) {
            staff.ConvertToTablature(transaction, 6, nullptr, false);
            continue;
        }
        if (row.clef == clefPercussion) {
            staff.ConvertToPercussion(transaction);
            continue;
        }
        // The clef and the key are set in the first measure and then propagated along the staff,
        // so each propagate call has to follow its change.
        CClefChunk::Insert(transaction, first, 0, transaction.NextId())->SetKind(transaction, row.clef);
        staff.PropagateClefs();
        first.SetKeySignature(transaction, 0, keySharps, false);
        staff.PropagateKeySignatures();
    }
    CLnfWriter writer;
    score.Write(writer, false);
    if (writer.HasFailed())
        return {};
    // QByteArray copies the data, which is needed because the writer and its buffer end with this
    // function.
    return QByteArray(reinterpret_cast<const char*>(writer.GetData()), writer.GetLength());
}

// Writes the bytes, or with check compares them with the file; false on a
// difference or a failure.
bool TemplateOutput(const QString& path, const QByteArray& bytes, bool check)
{
    QFile file(path);
    if (check) {
        // A file that is missing or cannot be opened counts as a difference.
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) {
            std::fprintf(stderr, "%s is not what melvane-make-templates writes\n", qPrintable(path));
            return false;
        }
        return true;
    }
    // The empty case is tested before the file is opened, because opening truncates: a template
    // that could not be built leaves an existing file as it was. A short write is a failure too.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// Returns 0 when every output was written or matches, 1 on a failure or a difference, and 2 for a
// wrong command line.
int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::string(argv[2]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "Usage: melvane-make-templates OUTDIR [--check]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates OUTDIR as well when it is missing. A check skips this, as it must not change the
    // disk.
    if (!check && !out.mkpath("templates")) {
        std::fprintf(stderr, "Cannot make %s/templates\n", argv[1]);
        return 1;
    }
    bool ok = TemplateOutput(out.filePath("SysTempl.dat"), QByteArray::fromStdString(TableText()), check);
    // The call stands left of "&& ok", so it runs even after an earlier failure and one run names
    // every file that differs. The custom template, with 0 columns, is passed over.
    for (const TemplateScore& t : Templates())
        if (t.columns > 0)
            ok = TemplateOutput(out.filePath(QString("templates/") + t.fileName), TemplateScoreBytes(t), check) && ok;
    return ok ? 0 : 1;
}
