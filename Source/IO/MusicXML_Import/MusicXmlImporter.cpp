// The document level of the MusicXML import: the new part, the part list
// with its instruments, the parts and their measure loop, the staff slots,
// the units of a measure and the final pass.
#include "MusicXmlImporter.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "LoadXmlTree.h"
#include "base/Logging.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CMidiInstrumentList.h"
#include "Threads/CMacProgressThread.h"
#include "XmlTree.h"

#include <algorithm>
#include <array>
#include <climits>

namespace jx {

namespace {

// General MIDI's drum channel, 10 as musicians count.
constexpr int kPercussionChannel = 9;

// The channel of the n-th part that names none: the parts in turn, past the
// drum channel.
int PartChannel(int part)
{
    const int melodic = part % 15;
    return melodic < kPercussionChannel ? melodic : melodic + 1;
}

// The progress calls of the import; an import without a runner reports
// nowhere.
void ImportBeginRange(CProgressInterface* progress, int steps)
{
    if (progress)
        progress->BeginRange(std::max(steps, 1));
}
void ImportEndRange(CProgressInterface* progress)
{
    if (progress)
        progress->EndRange();
}
void ImportStep(CProgressInterface* progress)
{
    if (progress)
        progress->Step(1);
}

// The measures of one column spell their notes once, when the column's
// MusicXML measure has been read, rather than again for every note added.
class ImportColumnPitchHold {
public:
    ImportColumnPitchHold(const CSystemManager& manager, std::size_t column)
    {
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
            const CStaff& staff = *manager.GetStaff(static_cast<int>(s));
            if (column < staff.GetMeasureCount())
                if (CMeasure* measure = staff.GetMeasure(column)) {
                    measure->HoldPitches();
                    m_measures.push_back(measure);
                }
        }
    }
    ~ImportColumnPitchHold() { Release(); }
    ImportColumnPitchHold(const ImportColumnPitchHold&) = delete;
    ImportColumnPitchHold& operator=(const ImportColumnPitchHold&) = delete;

    void Release()
    {
        for (CMeasure* measure : m_measures)
            measure->ReleasePitches();
        m_measures.clear();
    }

private:
    std::vector<CMeasure*> m_measures;
};

} // namespace

CMusicXmlImporter::CMusicXmlImporter(CScore& score, CProgressInterface* progress)
    : m_score(score), m_pProgress(progress)
{
}

CMusicXmlImporter::~CMusicXmlImporter() = default;

void CMusicXmlImporter::Fail(const CString& reason)
{
    if (!m_bFailed)
        m_strError = reason;
    m_bFailed = true;
}

bool CMusicXmlImporter::FitsMeasures(std::int64_t staves, std::int64_t systems)
{
    if (staves * systems <= kMaxMeasures)
        return true;
    CString reason;
    reason.Format("%lld staves over %lld measures are more than %lld measures", static_cast<long long>(staves),
                  static_cast<long long>(systems), static_cast<long long>(kMaxMeasures));
    Fail(reason);
    return false;
}

// ---- Numbers and note values ----

int CMusicXmlImporter::ReadNumber(const CString& text)
{
    const char* at = text;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    std::int64_t value = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        if (value > std::int64_t(INT_MAX) + 1)
            value = std::int64_t(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
}

int CMusicXmlImporter::NoteTypeFromText(const CString& text)
{
    static const struct {
        const char* text;
        int type;
    } kTypes[] = {{"long", 1}, {"breve", 1}, {"whole", 2}, {"half", 3},  {"quarter", 4}, {"eighth", 5},
                  {"16th", 6}, {"32nd", 7},  {"64th", 8},  {"128th", 9}, {"256th", 9}};
    for (const auto& entry : kTypes)
        if (text == entry.text)
            return entry.type;
    return 0;
}

void CMusicXmlImporter::DurationToType(int duration, int& type, int& dots) const
{
    static const struct {
        double atLeast;
        int type;
        int dots;
    } kSteps[] = {{8, 1, 0},   {6, 2, 1}, {4, 2, 0},   {3.5, 3, 2},   {3, 3, 1},     {2, 3, 0},
                  {1.5, 4, 1}, {1, 4, 0}, {0.5, 5, 0}, {0.25, 6, 0},  {0.125, 7, 0}, {0.0625, 8, 0}};
    const double quarters = static_cast<double>(duration) / m_nDivisions;
    for (const auto& step : kSteps) {
        if (quarters >= step.atLeast) {
            type = step.type;
            dots = step.dots;
            return;
        }
    }
    type = 9;
    dots = 0;
}

// ---- Units ----

void CMusicXmlImporter::ComputeUnits()
{
    if (m_nBeatType == 0) {
        m_nUnits = 8;
        m_nMeasureDivisions = 0;
        return;
    }
    // divisions × beats × 4 / beat type, kept within 64 bits; a measure
    // shorter than one division counts as one.
    const std::int64_t perBeat = std::int64_t(m_nDivisions) * 4;
    std::int64_t length = perBeat > INT64_MAX / m_nBeats ? INT64_MAX : perBeat * m_nBeats;
    length /= m_nBeatType;
    m_nMeasureDivisions = std::max<std::int64_t>(length, 1);
    m_nUnits = static_cast<int>(kMeasureUnits / m_nMeasureDivisions);
}

std::int32_t CMusicXmlImporter::PositionOf(std::int64_t sum) const
{
    std::int64_t position;
    // Never at 0: a tuplet's begin marker needs room before the first moment.
    if (m_nMeasureDivisions >= kMeasureUnits)
        // No more than one unit per division: spread the moments over the
        // measure rather than pile them all on one position.
        position = 1 + sum * (kMeasureUnits - 1) / m_nMeasureDivisions;
    else
        position = (sum + 1) * m_nUnits - 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 1, INT_MAX));
}

// ---- Import ----

bool CMusicXmlImporter::Import(CEditTransaction& transaction, const CString& path)
{
    CJXXmlTree tree;
    m_pTransaction = &transaction;
    m_strPath = path;
    transaction.Begin(0);
    ImportBeginRange(m_pProgress, 2);

    // Before the part is made, a failure has nothing to take back.
    const auto failEarly = [&](const CString& reason) {
        Fail(reason);
        ImportEndRange(m_pProgress);
        transaction.End();
        return false;
    };
    CString error;
    if (!LoadXmlTree(tree, path, &error) || !tree.GetRoot())
        return failEarly(error.IsEmpty() ? CString("the file holds no XML element") : error);
    const CJXXmlElement& root = *tree.GetRoot();
    if (root.GetName() != "score-partwise" || root.GetChildCount() == 0)
        return failEarly("not a partwise MusicXML file");

    // The instruments come from the file alone; a failed import puts the
    // document's own list back.
    CScoreDocumentCore* document = m_score.GetDocument();
    std::unique_ptr<CMidiInstrumentList> formerInstruments =
        document ? document->ReplaceMidiInstruments() : nullptr;

    // The new part: one staff and one system to start with.
    m_pPart = m_score.InsertPart(transaction, m_score.GetPartCount());
    if (!m_pPart) {
        if (document)
            document->ReplaceMidiInstruments(std::move(formerInstruments));
        return failEarly("the score takes no new part");
    }
    m_pPart->PageFormats().SetMode(1);
    if (CSystem* first = m_pPart->GetSystemManager()->GetFirstSystem()) {
        first->SetParam(systemParamLeftIndent, 9144);
        first->SetParam(systemParamLabelPosition, -2286);
    }
    m_bFirstSlot = true;

    const bool result = ReadDocument(root);
    if (!m_bFailed) {
        ImportStep(m_pProgress);
        FinalPass();
        ImportStep(m_pProgress);
    }
    ImportEndRange(m_pProgress);

    if (m_bFailed) {
        LOG(WARNING) << "MusicXML import failed: " << static_cast<const char*>(m_strError);
        // No half-built part stays behind.
        if (transaction.GetHistory()) {
            transaction.Cancel();
        } else {
            transaction.End();
            const int index = m_score.IndexOfPart(m_pPart);
            if (index >= 0)
                m_score.RemovePartAt(static_cast<std::size_t>(index));
        }
        m_pPart = nullptr;
        if (document)
            document->ReplaceMidiInstruments(std::move(formerInstruments));
        return false;
    }
    transaction.End();
    return result;
}

bool CMusicXmlImporter::ReadDocument(const CJXXmlElement& root)
{
    ImportBeginRange(m_pProgress, root.GetChildCount());
    for (const CJXXmlElement* child = root.GetFirstChild(); child && !m_bFailed; child = child->GetNextSibling()) {
        if (child->GetName() == "part-list") {
            m_nCurrentPart = -1;
            for (const CJXXmlElement* item = child->GetFirstChild(); item && !m_bFailed;
                 item = item->GetNextSibling())
                if (item->GetName() == "score-part")
                    ReadScorePart(*item);
            DealPartChannels();
        } else if (child->GetName() == "part") {
            ReadPart(*child);
        }
        ImportStep(m_pProgress);
    }
    ImportEndRange(m_pProgress);
    return !m_bFailed;
}

bool CMusicXmlImporter::ReadScorePart(const CJXXmlElement& element)
{
    if (element.GetChildCount() == 0)
        return false;
    auto part = std::make_unique<TXmlPart>();
    element.GetAttribute("id", part->id);
    if (!EnsureStaffSlot(*part, 0))
        return false;
    CStaff& staff = *part->staffSlots[0]->staff;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "part-name") {
            part->name = child->GetText();
            staff.SetName(child->GetText());
        } else if (name == "part-abbreviation") {
            staff.SetShortName(child->GetText());
        } else if (name == "score-instrument") {
            ReadScoreInstrument(*child, *part);
        } else if (name == "midi-instrument") {
            ReadMidiInstrument(*child, *part);
        }
    }
    // A repeated id gives a record that no part element reaches.
    m_parts.push_back(std::move(part));
    return true;
}

void CMusicXmlImporter::DealPartChannels()
{
    std::array<int, 16> holder;
    holder.fill(-1);
    for (std::size_t p = 0; p < m_parts.size(); ++p)
        for (auto& [id, instrument] : m_parts[p]->instruments) {
            const int channel = instrument.channel;
            if (!instrument.channelNamed || channel < 0 || channel > 15) {
                instrument.channelNamed = false;
                continue;
            }
            int& held = holder[static_cast<std::size_t>(channel)];
            if (channel == kPercussionChannel || held < 0 || held == static_cast<int>(p))
                held = static_cast<int>(p);
            else
                instrument.channelNamed = false;
        }
    // A part that names no channel, or no instrument at all, still gets one
    // of its own (the same for all its instruments that name none), so that
    // parts never share one by chance.
    for (std::size_t p = 0; p < m_parts.size(); ++p) {
        TXmlPart& part = *m_parts[p];
        if (part.instruments.empty())
            part.instruments[CString()].name = part.name;
        int own = -1;
        for (auto& [id, instrument] : part.instruments) {
            if (instrument.channelNamed)
                continue;
            for (int channel = 0; channel < 16 && own < 0; ++channel)
                if (channel != kPercussionChannel && holder[static_cast<std::size_t>(channel)] < 0) {
                    holder[static_cast<std::size_t>(channel)] = static_cast<int>(p);
                    own = channel;
                }
            // Sixteen parts and more share the channels in turn.
            if (own < 0)
                own = PartChannel(static_cast<int>(p));
            instrument.channel = own;
        }
    }
}

void CMusicXmlImporter::ReadScoreInstrument(const CJXXmlElement& element, TXmlPart& part)
{
    CString id;
    if (!element.GetAttribute("id", id) || part.instruments.count(id) || !element.GetFirstChild() ||
        element.GetFirstChild()->GetText().IsEmpty())
        return;
    TXmlInstrument instrument;
    instrument.name = element.GetFirstChild()->GetText();
    part.instruments[id] = instrument;
}

void CMusicXmlImporter::ReadMidiInstrument(const CJXXmlElement& element, TXmlPart& part)
{
    CString id;
    if (!element.GetAttribute("id", id))
        return;
    auto found = part.instruments.find(id);
    if (found == part.instruments.end())
        return;
    TXmlInstrument& instrument = found->second;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetText().IsEmpty())
            continue;
        const CString& name = child->GetName();
        const std::int64_t number = ReadNumber(child->GetText());
        if (name == "midi-channel") {
            instrument.channel = static_cast<int>(number - 1);
            instrument.channelNamed = true;
        } else if (name == "midi-program") {
            instrument.program = static_cast<int>(number - 1);
        } else if (name == "volume") {
            instrument.volume = static_cast<int>(number * 127 / 100);
        } else if (name == "pan") {
            instrument.pan = static_cast<int>(static_cast<double>(number) * 63.5 / 90 + 63.5);
        } else if (name == "midi-unpitched") {
            // The id stands for a percussion key as well; the instrument
            // plays on the drum channel unless the file names another.
            part.unpitchedKeys[id] = static_cast<int>(number);
            if (instrument.channel < 0) {
                instrument.channel = kPercussionChannel;
                instrument.channelNamed = true;
            }
        }
    }
}

void CMusicXmlImporter::ReadPart(const CJXXmlElement& element)
{
    CString id;
    if (!element.GetAttribute("id", id))
        return;
    int index = -1;
    for (std::size_t p = 0; p < m_parts.size() && index < 0; ++p)
        if (m_parts[p]->id == id)
            index = static_cast<int>(p);
    if (index < 0)
        return;
    m_nCurrentPart = index;
    if (element.GetChildCount() == 0)
        return;
    // Every measure becomes a system; a score file holds no more of them.
    int measures = 0;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        measures += child->GetName() == "measure" ? 1 : 0;
    if (measures > kLnfMaxCount) {
        CString reason;
        reason.Format("a part of %d measures is more than a score holds (%d)", measures, kLnfMaxCount);
        Fail(reason);
        return;
    }
    CSystemManager& manager = *m_pPart->GetSystemManager();
    m_nPlannedSystems = std::max<std::int64_t>(static_cast<std::int64_t>(manager.GetSystemCount()), measures);
    if (!FitsMeasures(static_cast<std::int64_t>(manager.GetStaffCount()), m_nPlannedSystems))
        return;
    m_bPrintObject = true;
    m_nStaffLines = 5;
    m_openBeams.clear();
    m_pendingTies.clear();

    ImportBeginRange(m_pProgress, element.GetChildCount());
    int m = 0;
    for (const CJXXmlElement* child = element.GetFirstChild(); child && !m_bFailed; child = child->GetNextSibling()) {
        if (child->GetName() == "measure") {
            ReadMeasure(*child, m++);
            FlushStep();
        }
        ImportStep(m_pProgress);
    }
    ImportEndRange(m_pProgress);
    if (m_bFailed)
        return;

    // Voices that no note gave an instrument, or that have none, take the
    // part's first one.
    TXmlPart& part = *m_parts[static_cast<std::size_t>(index)];
    const TXmlInstrument& first = part.instruments.begin()->second;
    CScoreDocumentCore* document = m_score.GetDocument();
    for (const auto& slot : part.staffSlots) {
        if (!slot)
            continue;
        for (int voice = 0; voice < 4; ++voice)
            if (!slot->voiceAssigned[static_cast<std::size_t>(voice)] ||
                (document && !document->GetMidiInstruments().FindByStaffVoice(*slot->staff, voice)))
                AssignMidiInstrument(*slot->staff, voice, first);
        // A staff under a percussion clef plays drums even where the file
        // names no channel for it: it asks for the drum channel, so that its
        // file and its playback do not sound its kit as a piano.
        if (slot->staff->IsPercussion())
            for (int voice = 0; voice < 4; ++voice) {
                CMidiInstrument& sound = slot->staff->VoiceInstrument(voice);
                if (sound.m_nAskedChannel < 0) {
                    sound.m_nChannel = kPercussionChannel;
                    sound.m_nAskedChannel = kPercussionChannel;
                }
            }
    }
}

void CMusicXmlImporter::ReadMeasure(const CJXXmlElement& element, int m)
{
    CSystemManager& manager = *m_pPart->GetSystemManager();
    while (static_cast<int>(manager.GetSystemCount()) <= m)
        if (!manager.CreateSystem(*m_pTransaction, manager.GetSystemCount(), false)) {
            Fail("the score takes no new system");
            return;
        }
    m_openTuplets.clear();
    m_impliedTuplets.clear();
    if (element.GetChildCount() == 0)
        return;
    ImportColumnPitchHold pitchHold(manager, static_cast<std::size_t>(m));
    SetStaffLines(m);
    ChainClefs(m);
    std::int64_t sum = 0;
    CDurationChunk* currentStem = nullptr;
    for (const CJXXmlElement* child = element.GetFirstChild(); child && !m_bFailed; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "attributes") {
            ReadAttributes(*child, m_nCurrentPart, m, sum);
            SetStaffLines(m);
            ChainClefs(m);
        } else if (name == "note") {
            ReadNote(*child, m_nCurrentPart, m, sum, currentStem);
        } else if (name == "backup") {
            for (const CJXXmlElement* item = child->GetFirstChild(); item; item = item->GetNextSibling())
                if (item->GetName() == "duration")
                    sum = std::max<std::int64_t>(sum - ReadNumber(item->GetText()), 0);
        } else if (name == "forward") {
            ReadForward(*child, m_nCurrentPart, m, sum);
        } else if (name == "direction") {
            ReadDirection(*child, m_nCurrentPart, m, sum);
        } else if (name == "sound") {
            ReadSound(*child, m, sum);
        } else if (name == "barline") {
            ReadBarline(*child, m);
        } else if (name == "print") {
            ReadPrint(*child, m);
        }
    }
    if (m_bFailed)
        return;
    pitchHold.Release();
    for (const auto& slot : m_parts[static_cast<std::size_t>(m_nCurrentPart)]->staffSlots)
        if (slot)
            if (CMeasure* measure = slot->staff->GetMeasure(static_cast<std::size_t>(m))) {
                measure->SetShown(m_bPrintObject);
                measure->NormalizeVoicesHere(*m_pTransaction);
            }
}

void CMusicXmlImporter::ReadPrint(const CJXXmlElement& element, int m)
{
    CBarlineChunk* barline = m_pPart->GetSystemManager()->GetSystem(static_cast<std::size_t>(m))->GetStartBarline();
    if (!barline)
        return;
    CString value;
    std::int32_t mode = 0;
    if (element.GetAttribute("new-page", value) && value != "no")
        mode = 1;   // break the page here
    else if (element.GetAttribute("new-system", value) && value == "no")
        mode = 2;   // never break the system here
    barline->SetParam(*m_pTransaction, barlineParamBreakMode, mode);
}

void CMusicXmlImporter::FlushStep()
{
    // A step merges each new change into an earlier one of the same object
    // by looking through all it holds, so one step over a whole file costs
    // time with the square of its changes. Without a history nothing keeps
    // the steps, and a fresh one serves as well.
    if (m_pTransaction->GetHistory() || m_pTransaction->GetNesting() != 1)
        return;
    m_pTransaction->End();
    m_pTransaction->Begin(0);
}

// ---- Staff slots ----

bool CMusicXmlImporter::EnsureStaffSlot(TXmlPart& part, int index)
{
    if (index < 0)
        return false;
    if (index >= kMaxStaffNumber) {
        CString reason;
        reason.Format("staff number %d is above %d", index + 1, kMaxStaffNumber);
        Fail(reason);
        return false;
    }
    if (index < static_cast<int>(part.staffSlots.size()) && part.staffSlots[static_cast<std::size_t>(index)])
        return true;
    // Slots are made in order, so that a part's staves stay together.
    if (index > 0 && !EnsureStaffSlot(part, index - 1))
        return false;
    if (static_cast<int>(part.staffSlots.size()) <= index)
        part.staffSlots.resize(static_cast<std::size_t>(index) + 1);

    CSystemManager& manager = *m_pPart->GetSystemManager();
    if (!m_bFirstSlot && !FitsMeasures(static_cast<std::int64_t>(manager.GetStaffCount()) + 1, m_nPlannedSystems))
        return false;
    CStaff* staff = nullptr;
    if (m_bFirstSlot) {
        staff = manager.GetStaff(0);
        m_bFirstSlot = false;
    } else {
        const std::size_t at = index > 0 ? static_cast<std::size_t>(
                                               manager.GetStaffIndex(part.staffSlots[static_cast<std::size_t>(index) - 1]->staff) + 1)
                                         : manager.GetStaffCount();
        staff = manager.CreateStaff(*m_pTransaction, ossiaNone, at);
    }
    if (!staff) {
        Fail("the score takes no new staff");
        return false;
    }
    auto slot = std::make_unique<TXmlStaffSlot>();
    slot->staff = staff;
    part.staffSlots[static_cast<std::size_t>(index)] = std::move(slot);
    return true;
}

TXmlStaffSlot* CMusicXmlImporter::GetStaffSlot(TXmlPart& part, int index)
{
    return EnsureStaffSlot(part, index) ? part.staffSlots[static_cast<std::size_t>(index)].get() : nullptr;
}

CMeasure* CMusicXmlImporter::GetStaffMeasure(int partIndex, int slotIndex, int m) const
{
    if (partIndex < 0 || partIndex >= static_cast<int>(m_parts.size()) || m < 0)
        return nullptr;
    const TXmlPart& part = *m_parts[static_cast<std::size_t>(partIndex)];
    if (slotIndex < 0 || slotIndex >= static_cast<int>(part.staffSlots.size()) || !part.staffSlots[static_cast<std::size_t>(slotIndex)])
        return nullptr;
    const CStaff& staff = *part.staffSlots[static_cast<std::size_t>(slotIndex)]->staff;
    return static_cast<std::size_t>(m) < staff.GetMeasureCount() ? staff.GetMeasure(static_cast<std::size_t>(m))
                                                                 : nullptr;
}

void CMusicXmlImporter::ChainClefs(int m)
{
    if (m_nCurrentPart < 0)
        return;
    // Each measure of the part's staves takes the clef the measure before
    // hands on, so that notes read the clef in force where they stand.
    for (const auto& slot : m_parts[static_cast<std::size_t>(m_nCurrentPart)]->staffSlots) {
        if (!slot || static_cast<std::size_t>(m) >= slot->staff->GetMeasureCount())
            continue;
        CMeasure& measure = *slot->staff->GetMeasure(static_cast<std::size_t>(m));
        const CMeasure* previous = m > 0 ? slot->staff->GetMeasure(static_cast<std::size_t>(m) - 1) : nullptr;
        measure.SetStartClefAndRecompute(previous ? previous->GetEndClef() : measure.GetStartClef());
    }
}

void CMusicXmlImporter::SetStaffLines(int m)
{
    if (m_nCurrentPart < 0)
        return;
    const auto& staffSlots = m_parts[static_cast<std::size_t>(m_nCurrentPart)]->staffSlots;
    for (std::size_t s = 0; s < staffSlots.size(); ++s)
        if (CMeasure* measure = GetStaffMeasure(m_nCurrentPart, static_cast<int>(s), m))
            measure->SetStaffLineCount(m_nStaffLines);
}

void CMusicXmlImporter::AssignMidiInstrument(CStaff& staff, int voice, const TXmlInstrument& instrument)
{
    // The voice keeps its transposition and output; the rest comes from the
    // part list.
    auto made = std::make_unique<TListedInstrument>();
    made->name = instrument.name;
    CMidiInstrument& sound = made->sound;
    sound = staff.VoiceInstrument(voice);
    sound.m_nChannel = static_cast<std::uint8_t>(std::clamp(instrument.channel, 0, 15));
    sound.m_nAskedChannel = instrument.channelNamed ? static_cast<std::int8_t>(sound.m_nChannel) : -1;
    sound.m_nProgram = static_cast<std::uint8_t>(std::clamp(instrument.program, 0, 127));
    sound.m_bVolumeSet = true;
    sound.m_nVolume = static_cast<std::uint8_t>(std::clamp(instrument.volume, 0, 127));
    sound.m_bBalanceSet = true;
    sound.m_nBalance = static_cast<std::uint8_t>(std::clamp(instrument.pan, 0, 127));
    CScoreDocumentCore* document = m_score.GetDocument();
    if (!document) {
        staff.VoiceInstrument(voice) = sound;
        return;
    }
    // The new instrument takes the voice's place in the document's list.
    CMidiInstrumentList& list = document->GetMidiInstruments();
    const TListedInstrument* previous = list.FindByStaffVoice(staff, voice);
    list.LinkToStaff(list.Add(std::move(made)), staff, voice);
    list.Remove(previous);
}

// ---- Final pass ----

void CMusicXmlImporter::LayOutSystems()
{
    // The times come from the voices' durations; imported music gets a
    // quarter more room than the tightest spacing.
    CSystemManager& manager = *m_pPart->GetSystemManager();
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        CSystem& system = *manager.GetSystem(k);
        system.RetimeAndLayout(m_pTransaction);
        TimeShortMeasure(system);
        system.Resize(m_pTransaction, static_cast<std::int32_t>(std::int64_t(system.GetWidth()) * 125 / 100));
        system.RetimeAndLayout(m_pTransaction);
        FlushStep();
    }
}

void CMusicXmlImporter::TimeShortMeasure(CSystem& system)
{
    const CTimeSignatureChunk* meter = system.GetTimeSignature();
    system.UpdateWrittenLength();
    const std::int32_t written = system.GetWrittenLength();
    if (meter && written > 0 && written < meter->GetMeasureDuration() && system.UsesMeterForPlayback())
        system.SetParam(systemParamMeterPlayback, 0);
}

void CMusicXmlImporter::FinalPass()
{
    AnchorHairpins();
    ImportBeginRange(m_pProgress, 3);
    // The staves of a MusicXML part with several staves form one bracketed
    // group and carry the first staff's names.
    for (const auto& part : m_parts) {
        if (part->staffSlots.size() < 2)
            continue;
        CStaff* first = part->staffSlots.front()->staff;
        CStaff* last = part->staffSlots.back()->staff;
        for (const auto& slot : part->staffSlots) {
            CStaff& staff = *slot->staff;
            std::uint32_t flags = staff.GetBracketing() | 0x100u;
            if (&staff == first)
                flags |= 0x200u;
            if (&staff == last)
                flags |= 0x400u;
            staff.SetBracketingDirect(flags);
            if (&staff != first) {
                staff.SetName(first->GetOwnName());
                staff.SetShortName(first->GetOwnShortName());
            }
        }
    }
    // Systems made after a staff's clefs and keys were read do not know
    // them yet; the notes are spelled under them.
    CSystemManager& manager = *m_pPart->GetSystemManager();
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
        manager.GetStaff(static_cast<int>(s))->ChainKeysAndClefs();
    SpellWrittenAlters();
    // Stems the file left open point away from the middle line, a beam's
    // all one way.
    for (CStemChunk* stem : m_autoStems)
        stem->TakeAutomaticStemDirection(*m_pTransaction);
    m_autoStems.clear();
    PlaceUnplacedArticulations();
    FlushStep();
    // The whole score is laid out on pages again, the new part with it, so
    // that its spanning items are cut by line before the systems are spaced.
    CScoreLayout pages(m_score);
    pages.RelayoutAll();
    ImportStep(m_pProgress);

    LayOutSystems();
    RefitTuplets();
    RefitSlurs();
    RefitHairpins();
    ImportStep(m_pProgress);

    // The slurs curve to the side they ended up on.
    ImportBeginRange(m_pProgress, static_cast<int>(m_slurList.size()));
    for (const TMadeSlur& made : m_slurList) {
        made.slur->PlaceSide(*m_pTransaction, made.slur->IsBelow());
        ImportStep(m_pProgress);
    }
    ImportEndRange(m_pProgress);
    // Spaced anew, the systems fill their lines differently.
    pages.RelayoutAll();
    if (MakeRoomAboveLines(pages))
        pages.RelayoutAll();
    ImportStep(m_pProgress);
    ImportEndRange(m_pProgress);
}

bool CMusicXmlImporter::MakeRoomAboveLines(const CScoreLayout& pages)
{
    constexpr std::int32_t kOwnStaffAnchor = 0x08000000;
    constexpr std::int32_t kAnchorMask = 0x2F000000;
    bool grown = false;
    pages.ForEachPageLine(m_pPart, [&](CPageLine& line) {
        line.LayoutStrips(false);
        CMeasureStrip* strip = line.GetFirstStrip();
        if (!strip || strip->GetMeasures().empty())
            return;
        const std::int32_t topLine = kOwnStaffAnchor + strip->GetTopStep() * 256;
        std::int32_t highest = topLine;
        for (int index : strip->GetBoxes()) {
            const CChunkBox& box = strip->GetBoxPool().GetAt(index);
            const std::int32_t top = std::max(box.top, box.bottom);
            if ((top & kAnchorMask) == kOwnStaffAnchor)
                highest = std::max(highest, top);
        }
        const std::int32_t s = strip->GetStaffSpace();
        // Half a space to spare over the highest mark.
        const std::int64_t rise = std::int64_t{highest - topLine} * s / 512 + s / 2;
        const std::int32_t room = line.GetStripTop(strip) - line.GetTop();
        if (rise <= room)
            return;
        CMeasure& measure = *strip->GetMeasures().front();
        const std::int64_t above = measure.GetParam(measureParamSpaceAbove) + (rise - room);
        measure.SetGeometry(m_pTransaction, static_cast<std::int32_t>(std::min<std::int64_t>(above, kLnfMaxLength)),
                            measure.GetParam(measureParamSpaceBelow), measure.GetParam(measureParamLineSpacing));
        grown = true;
    });
    FlushStep();
    return grown;
}

} // namespace jx
