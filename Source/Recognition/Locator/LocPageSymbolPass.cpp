// The page locator's symbol-pass step: the second look at the erased page
// without the dynamics recognizer, its leftover boxes handed to the caller,
// the whole notes it found inserted among the stems, and the managers it fed
// put in order.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStemLists.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"
#include "Symbols/MeasureRepeatDetector.h"
#include "Symbols/RestAnalyser.h"
#include "Symbols/SymbolPass.h"
#include "Symbols/TrillAnalyser.h"
#include "Symbols/WholeNoteAnalyser.h"
#include "Symbols/WholeNoteScanner.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>

namespace jx {

void CLocPage::RunSymbolPass(const TStaveList& staves, std::vector<TXYWHRect>* out, CProgressInterface* progress,
                             const std::vector<CRect>* words)
{
    CSymbolPass pass(*m_pImage, staves, this);
    if (progress != nullptr)
        progress->BeginRange(2);
    pass.SetFlags(pass.GetFlags() & ~(0x20u | CSymbolPass::kDynamics));
    CRestAnalyser restAnalyser(*this, *m_pImage, staves);
    TSymbolAnalysers analysers;
    // A quarter rest's zigzag swings once along each edge; a line whose
    // edges both swing twice or more is an arpeggio, whatever the shape
    // test and the rests net make of it, unless it is as wide as a quarter
    // rest (a worn one's edges swing with its noise).
    std::vector<std::int16_t> edges(static_cast<std::size_t>(std::max(m_pImage->GetWidth(), 0)));
    const auto wavesAtLeastTwice = [&](CRect& line, int stave) {
        const CLocStave* object = stave < GetStaveCount() ? StaveAt(stave) : nullptr;
        int waves = 0;
        return object != nullptr && m_pOwner != nullptr
               && m_pOwner->IsWavyVerticalLine(line, edges.data(), static_cast<int>(edges.size()),
                                               object->Params().staveHeight / 4, &waves)
               && waves >= 2;
    };
    analysers.rest = [&](CRect& box, int stave, int& code) {
        const CRect candidate = box;
        int confidence = 0;
        if (!restAnalyser.Classify(box, stave, code, confidence))
            return false;
        if (code != 4)
            return true;
        CRect line = candidate;
        if (!restAnalyser.IsQuarterWide(box.Width()) && wavesAtLeastTwice(line, stave)) {
            box = candidate;
            code = 0;
            return false;
        }
        if (restAnalyser.ConfirmQuarter(box, stave, code))
            return true;
        // Not a rest after all: the analysers asked next read the box as it
        // came, not as the quarter test cut it.
        box = candidate;
        code = 0;
        return false;
    };
    analysers.restByNet = [&restAnalyser](const CRect& box, int stave, CRect& found, int& code, int& netCode) {
        const CRestAnalyser::TNetRest rest
            = restAnalyser.ClassifyByNet({box.left, box.top, box.Width(), box.Height()}, stave, code);
        found = CRect(rest.x, rest.y, rest.x + rest.width, rest.y + rest.height);
        netCode = rest.code;
        return rest.width > 0 && rest.height > 0;
    };
    CLocStemLists stemLists(*this);
    CWholeNoteAnalyser wholeNotes(*this, *m_pImage, staves);
    analysers.wholeNote = [&](const CRect& box, int stave) {
        CLocStave* object = stave < GetStaveCount() ? StaveAt(stave) : nullptr;
        if (object == nullptr || !wholeNotes.FindWholeNotes(box, stave, *object))
            return false;
        stemLists.AddChord(stave, wholeNotes.Heads());
        return true;
    };
    // Whole notes on and between the ledger lines, which the analyser's
    // boxes miss. The leftover boxes inside the staves are not searched:
    // the analyser has taken the whole notes there, and what the scanner
    // found among them was the ink of keys, clefs, rests and beams.
    analysers.wholeNoteScan = [&](const std::vector<TXYWHRect>&, std::vector<TXYWHRect>& regions) {
        CWholeNoteScanner scanner(*this);
        TWholeNoteHits hits;
        try {
            scanner.ScanLedgerGroups(hits);
        } catch (const CLocExc&) {
            // A stave without its parameter block ends the search; the
            // heads found before it stay.
        }
        AddWholeNoteChords(hits, stemLists);
        for (const TWholeNoteHit& hit : hits)
            regions.push_back({hit.x, hit.y, hit.width, hit.height});
    };
    // A tall thin box whose edges swing in step, a wave about every quarter
    // of the stave's height, is an arpeggio; the test tightens the box. A
    // quarter rest swings so too, and one the first look refused (worn, or
    // its dot or a neighbour's flag still in its box) stays for the later
    // looks: the rests net reads it as a quarter. On a coarse scan the shape
    // test and the net on the tightened box are asked as well; on a fine one
    // they take short arpeggios for quarters. A line that swings twice or
    // more is kept whatever they say.
    const auto netQuarter = [&restAnalyser](const CRect& box, int stave) {
        int code = 0;
        const CRestAnalyser::TNetRest rest
            = restAnalyser.ClassifyByNet({box.left, box.top, box.Width(), box.Height()}, stave, code);
        return rest.width > 0 && code == 4;
    };
    const auto readsAsQuarterRest = [&](const CRect& box, const CRect& line, int stave) {
        if (netQuarter(box, stave))
            return true;
        if (stave < 0 || stave >= staves.count
            || staves.staves[static_cast<std::size_t>(stave)].spacing >= CRestAnalyser::kFineSpacing)
            return false;
        CRect shape = box;
        int code = 0, confidence = 0;
        return (restAnalyser.Classify(shape, stave, code, confidence) && code == 4) || netQuarter(line, stave);
    };
    analysers.stem = [&](const CRect& box, int stave) {
        const CLocStave* object = stave < GetStaveCount() ? StaveAt(stave) : nullptr;
        CRect line = box;
        int waves = 0;
        if (object == nullptr || m_pOwner == nullptr
            || !m_pOwner->IsWavyVerticalLine(line, edges.data(), static_cast<int>(edges.size()),
                                             object->Params().staveHeight / 4, &waves)
            || (waves < 2 && readsAsQuarterRest(box, line, stave)))
            return false;
        arpeggios.Add(line.left, line.top, line.right, line.bottom, stave);
        return true;
    };
    CMeasureRepeatDetector repeatDetector;
    repeatDetector.Bind(m_pImage, &staves);
    analysers.measureRepeat = [&repeatDetector](const CRect& box, int stave, CRect& found, int& weak) {
        if (!repeatDetector.Detect(stave, box))
            return false;
        found = repeatDetector.Box();
        weak = repeatDetector.IsWeak() ? 1 : 0;
        return true;
    };
    analysers.trill = [this, words](const TXYWHRect& box, CRect& found) {
        CTrillAnalyser trill(*this, words);
        const CTrillAnalyser::TResult result = trill.FindTrill(box);
        found = CRect(result.box.x, result.box.y, result.box.x + result.box.width, result.box.y + result.box.height);
        return result.code == CTrillAnalyser::kTrillCode;
    };
    analysers.digit = [this](const TXYWHRect& box, int stave) {
        const CLocStave* object = StaveAt(stave);
        return object != nullptr && digits.TryAdd(box, stave, object->Params());
    };
    pass.SetAnalysers(std::move(analysers));
    pass.Run(progress);
    if (out != nullptr)
        pass.GetBoxes(*out);
    if (progress != nullptr)
        progress->Step(1);
    stemLists.RunStemPass();
    rests.Sort();
    // A dot the stem pass gave a note may be part of an eighth or shorter
    // rest found only now beside it.
    TrimDotsAtRests();
    // So may a stem's marks; the duplicates between stems are settled in
    // the same walk.
    CleanStemMarks();
    keySigns.Sort();
    clefs.Sort();
    if (progress != nullptr) {
        progress->Step(1);
        progress->EndRange();
    }
}

} // namespace jx
