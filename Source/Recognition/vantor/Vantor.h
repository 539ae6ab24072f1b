// The symbol recognizer's front for one page: it owns one net of every kind,
// holds the page picture and offers one classify operation per purpose.
// A front belongs to the recognition thread of its page.
#pragma once

#include "vantor/CropDump.h"
#include "vantor/Image.h"
#include "vantor/NetCatalogue.h"
#include "vantor/SymbolData.h"

#include <compare>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace vantor {

class Vantor {
public:
    Vantor() = default;
    Vantor(const Vantor&) = delete;
    Vantor& operator=(const Vantor&) = delete;

    // The page every classify operation reads (white background, black ink)
    // and the factor by which the symbol nets read it reduced: the nets
    // were shown 300-dpi pages, and a finer page's cuts, stretched to their
    // input, blur edges those pages draw sharp.
    void SetImage(std::shared_ptr<Image> page, int reduction = 1);
    const std::shared_ptr<Image>& GetImage() const { return m_page; }

    // Loads every net that is not loaded yet. The tables are read once per
    // process; later pages only take the shared models.
    void LoadAll();

    // Each returns the rectangle, the best class and its margin; a net that
    // is not loaded (or a front without a page) returns an all-zero record.
    // One digit 0 to 9, as the numerals of a music font draw it.
    SymbolData ClassifyDigit(const Rect& rect);
    SymbolData ClassifyDot(const Rect& rect);
    SymbolData ClassifyFlag(const Rect& rect);
    SymbolData ClassifyNotehead(const Rect& rect);
    SymbolData ClassifyPedal(const Rect& rect);
    SymbolData ClassifyRest(const Rect& rect);
    SymbolData ClassifySemicircleTimeSign(const Rect& rect);
    SymbolData ClassifyShortTie(const Rect& rect);
    SymbolData ClassifySimileMark(const Rect& rect);
    SymbolData ClassifySingleDigit(const Rect& rect);
    SymbolData ClassifySolidNotehead(const Rect& rect);
    SymbolData ClassifyStemMiddle(const Rect& rect);
    SymbolData ClassifyStemNoteOnLine(const Rect& rect);
    SymbolData ClassifyStemNoteInSpace(const Rect& rect);
    SymbolData ClassifyTimeSignNumber(const Rect& rect);
    SymbolData ClassifyTrill(const Rect& rect);
    SymbolData ClassifyWholeNote(const Rect& rect);
    SymbolData ClassifyWholeNoteOnLine(const Rect& rect);
    SymbolData ClassifyWholeNoteInSpace(const Rect& rect);
    std::shared_ptr<SymbolData> ClassifyMusicalSymbol(const Rect& rect);
    std::shared_ptr<SymbolData> ClassifyCharacter(const Rect& rect);
    // Reads the characters of a text region (all zero: the whole page) and
    // appends them to `symbols`, each with `resultCount` ranked classes;
    // nothing without the character net.
    void RecognizeText(const Rect& rect, std::vector<std::shared_ptr<ComplexSymbolData>>& symbols, int resultCount);

    // The net of a kind, for the passes that rank several classes.
    CatalogueNet& Net(NetKind kind);

    // While a dump is attached (it is not owned; null detaches), every
    // single-net classification also records its crop there.
    void SetCropDump(CropDump* dump) { m_cropDump = dump; }

private:
    // A single-net answer is kept for the page with the picture the net was
    // shown: the passes ask about some crops more than once, and a net shown
    // the same picture gives the same answer. A page changed in place shows
    // another picture and is read afresh.
    struct AnswerKey {
        NetKind kind;
        Rect rect;
        friend auto operator<=>(const AnswerKey& a, const AnswerKey& b)
        {
            return std::tie(a.kind, a.rect.x, a.rect.y, a.rect.width, a.rect.height)
               <=> std::tie(b.kind, b.rect.x, b.rect.y, b.rect.width, b.rect.height);
        }
    };
    struct KeptAnswer {
        Image input;
        SymbolData answer;
    };

    SymbolData ClassifyWith(CatalogueNet& net, const Rect& rect);

    std::map<AnswerKey, KeptAnswer> m_answers;   // of the page set

    std::shared_ptr<Image> m_page;
    int m_reduction = 1;
    CropDump* m_cropDump = nullptr;
    // Constructed in this order, destroyed in reverse.
    AllNet m_allNet;
    DotNet m_dotNet;
    FlagNet m_flagNet;
    MusicalSymbolsNet m_musicalSymbolsNet;
    NoteheadsNet m_noteheadsNet;
    NetDigits m_netDigits;
    TimeSignNumbersNet m_timeSignNumbersNet;
    TrillNet m_trillNet;
    RestsNet m_restsNet;
    SemicircleTimeSignNet m_semicircleTimeSignNet;
    ShortTieNet m_shortTieNet;
    SimileMarkNet m_simileMarkNet;
    SingleDigitsNet m_singleDigitsNet;
    SolidNoteheadsNet m_solidNoteheadsNet;
    StemMiddlesNet m_stemMiddlesNet;
    StemNotesLinesNet m_stemNotesLinesNet;
    StemNotesSpacesNet m_stemNotesSpacesNet;
    PedalsNet m_pedalsNet;
    WholeNotesOnLineNet m_wholeNotesOnLineNet;
    WholeNotesOnSpaceNet m_wholeNotesOnSpaceNet;
    WholeNotesNet m_wholeNotesNet;
};

} // namespace vantor
