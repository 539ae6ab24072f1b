/*
 * Answers classification requests about one page, each with the net made for its purpose. The nets
 * must be loaded and a page set first; until then a request returns a default record. The
 * single-net operations pass their net and rectangle to one shared path, which prepares the crop,
 * looks for a kept answer to the same picture and runs the net when there is none. Text takes
 * another path: dark objects are scanned from the page and handed to a recognizer together with
 * the character net, so kept answers play no part there.
 */
#include "vantor/Vantor.h"

#include "vantor/TextSymbolRecognizer.h"
#include "vantor/VerScanner.h"

#include <algorithm>
#include <stdexcept>

namespace vantor {

void Vantor::SetImage(std::shared_ptr<Image> page, int reduction)
{
    m_page = std::move(page);
    // Zero or a negative factor becomes 1, the page's own resolution.
    m_reduction = std::max(1, reduction);
    // The keys hold a net kind and a rectangle but no page, so without this the map would go on
    // growing with crops of earlier pages.
    m_answers.clear();
}

// Hands out the member itself, loaded or not, so the reference lives as long as the front. A value
// outside the listed kinds falls through the switch and throws.
CatalogueNet& Vantor::Net(NetKind kind)
{
    switch (kind) {
    case NetKind::All: return m_allNet;
    case NetKind::Dot: return m_dotNet;
    case NetKind::Flag: return m_flagNet;
    case NetKind::MusicalSymbols: return m_musicalSymbolsNet;
    case NetKind::Digits: return m_netDigits;
    case NetKind::Noteheads: return m_noteheadsNet;
    case NetKind::Pedals: return m_pedalsNet;
    case NetKind::Rests: return m_restsNet;
    case NetKind::SemicircleTimeSign: return m_semicircleTimeSignNet;
    case NetKind::ShortTie: return m_shortTieNet;
    case NetKind::SimileMark: return m_simileMarkNet;
    case NetKind::SingleDigits: return m_singleDigitsNet;
    case NetKind::SolidNoteheads: return m_solidNoteheadsNet;
    case NetKind::StemMiddles: return m_stemMiddlesNet;
    case NetKind::StemNotesLines: return m_stemNotesLinesNet;
    case NetKind::StemNotesSpaces: return m_stemNotesSpacesNet;
    case NetKind::TimeSignNumbers: return m_timeSignNumbersNet;
    case NetKind::Trill: return m_trillNet;
    case NetKind::WholeNotes: return m_wholeNotesNet;
    case NetKind::WholeNotesOnLine: return m_wholeNotesOnLineNet;
    case NetKind::WholeNotesOnSpace: return m_wholeNotesOnSpaceNet;
    }
    throw std::out_of_range("vantor: no such net");
}

void Vantor::LoadAll()
{
    // A net missing from this list would stay unloaded, and its operation would go on returning
    // default records.
    LearnedNet* const order[] = {
        &m_allNet, &m_musicalSymbolsNet, &m_noteheadsNet, &m_dotNet, &m_netDigits,
        &m_timeSignNumbersNet, &m_flagNet, &m_trillNet, &m_restsNet, &m_shortTieNet,
        &m_simileMarkNet, &m_singleDigitsNet, &m_solidNoteheadsNet, &m_stemMiddlesNet,
        &m_stemNotesLinesNet, &m_stemNotesSpacesNet, &m_pedalsNet, &m_semicircleTimeSignNet,
        &m_wholeNotesOnLineNet, &m_wholeNotesOnSpaceNet, &m_wholeNotesNet,
    };
    for (LearnedNet* net : order) {
        if (!net->IsLoaded())
            net->Load();
    }
}

namespace {

// The nets shown whole glyphs standing apart. The others are shown heads,
// stems, flags and dots cut where the passes measured them, on the page's
// own grid, which a reduction would move.
bool ReadsGlyphs(NetKind kind)
{
    switch (kind) {
    case NetKind::All:
    case NetKind::MusicalSymbols:
    case NetKind::Digits:
    case NetKind::Pedals:
    case NetKind::Rests:
    case NetKind::SemicircleTimeSign:
    case NetKind::SimileMark:
    case NetKind::SingleDigits:
    case NetKind::TimeSignNumbers:
    case NetKind::Trill: return true;
    // A kind not listed above is read at full resolution whatever factor SetImage was given.
    default: return false;
    }
}

} // namespace

// The crop is prepared on every call, even for a repeated rectangle, because only the picture
// itself shows whether the page has changed since. What a kept answer saves is the run of the net.
SymbolData Vantor::ClassifyWith(CatalogueNet& net, const Rect& rect)
{
    SymbolData symbol;
    if (net.IsLoaded() && m_page) {
        const int reduction = ReadsGlyphs(net.Kind()) ? m_reduction : 1;
        Image input = LearnedNet::PrepareInput(*m_page, rect, reduction);
        // Recorded before the lookup, so a crop answered from the map still reaches the dump.
        if (m_cropDump)
            m_cropDump->Record(DescribeNet(net.Kind()).name, rect, input);
        // A new key gets an entry with an empty input, which the test below takes as not yet
        // answered.
        KeptAnswer& kept = m_answers[AnswerKey{net.Kind(), rect}];
        // The sample counts are compared first because std::equal reads as many samples from the
        // kept picture as the new one has.
        if (!kept.input.IsEmpty() && kept.input.SampleCount() == input.SampleCount()
            && std::equal(input.Data(), input.Data() + input.SampleCount(), kept.input.Data()))
            return kept.answer;
        net.ClassifyPrepared(input, rect, symbol);
        // The input is moved away here, so this has to follow the net's run. An outdated entry for
        // the same key is overwritten.
        kept = {std::move(input), symbol};
    }
    return symbol;
}

// The kind is part of the key, so two nets asked about the same rectangle, such as this one and
// the single-digit net, keep separate answers.
SymbolData Vantor::ClassifyDigit(const Rect& rect) { return ClassifyWith(m_netDigits, rect); }
SymbolData Vantor::ClassifyDot(const Rect& rect) { return ClassifyWith(m_dotNet, rect); }
SymbolData Vantor::ClassifyFlag(const Rect& rect) { return ClassifyWith(m_flagNet, rect); }
SymbolData Vantor::ClassifyNotehead(const Rect& rect) { return ClassifyWith(m_noteheadsNet, rect); }
SymbolData Vantor::ClassifyPedal(const Rect& rect) { return ClassifyWith(m_pedalsNet, rect); }
SymbolData Vantor::ClassifyRest(const Rect& rect) { return ClassifyWith(m_restsNet, rect); }
SymbolData Vantor::ClassifySemicircleTimeSign(const Rect& rect) { return ClassifyWith(m_semicircleTimeSignNet, rect); }
SymbolData Vantor::ClassifyShortTie(const Rect& rect) { return ClassifyWith(m_shortTieNet, rect); }
SymbolData Vantor::ClassifySimileMark(const Rect& rect) { return ClassifyWith(m_simileMarkNet, rect); }
SymbolData Vantor::ClassifySingleDigit(const Rect& rect) { return ClassifyWith(m_singleDigitsNet, rect); }
SymbolData Vantor::ClassifySolidNotehead(const Rect& rect) { return ClassifyWith(m_solidNoteheadsNet, rect); }
SymbolData Vantor::ClassifyStemMiddle(const Rect& rect) { return ClassifyWith(m_stemMiddlesNet, rect); }
SymbolData Vantor::ClassifyStemNoteOnLine(const Rect& rect) { return ClassifyWith(m_stemNotesLinesNet, rect); }
SymbolData Vantor::ClassifyStemNoteInSpace(const Rect& rect) { return ClassifyWith(m_stemNotesSpacesNet, rect); }
SymbolData Vantor::ClassifyTimeSignNumber(const Rect& rect) { return ClassifyWith(m_timeSignNumbersNet, rect); }
SymbolData Vantor::ClassifyTrill(const Rect& rect) { return ClassifyWith(m_trillNet, rect); }
SymbolData Vantor::ClassifyWholeNote(const Rect& rect) { return ClassifyWith(m_wholeNotesNet, rect); }
SymbolData Vantor::ClassifyWholeNoteOnLine(const Rect& rect) { return ClassifyWith(m_wholeNotesOnLineNet, rect); }
SymbolData Vantor::ClassifyWholeNoteInSpace(const Rect& rect) { return ClassifyWith(m_wholeNotesOnSpaceNet, rect); }

std::shared_ptr<SymbolData> Vantor::ClassifyMusicalSymbol(const Rect& rect)
{
    // The caller gets a copy of its own and may change it without touching the kept answer. The
    // pointer is never null, even when no net ran.
    auto symbol = std::make_shared<SymbolData>();
    *symbol = ClassifyWith(m_musicalSymbolsNet, rect);
    return symbol;
}

std::shared_ptr<SymbolData> Vantor::ClassifyCharacter(const Rect& rect)
{
    auto symbol = std::make_shared<SymbolData>();
    *symbol = ClassifyWith(m_allNet, rect);
    return symbol;
}

void Vantor::RecognizeText(const Rect& rect, std::vector<std::shared_ptr<ComplexSymbolData>>& symbols,
                           int resultCount)
{
    if (!m_allNet.IsLoaded() || !m_page)
        return;
    VerScanner scanner(m_page, rect);
    scanner.Run();
    // The recognizer stores a reference to this list, so the list is declared first and outlives
    // it.
    const auto objects = std::move(scanner.Objects());
    TextSymbolRecognizer recognizer(m_page, rect, m_allNet, objects, symbols, resultCount);
    recognizer.Run();
}

} // namespace vantor
