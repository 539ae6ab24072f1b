// The root of the score model. It owns the parts in score order and holds
// what belongs to the whole score: title, composer, the default tempo, the
// layout counter and the spacing flag. It is also the document's score as
// object paths see it: edit operations find parts, systems, staves,
// measures and items through it by id.
#pragma once

#include "CString.h"
#include "Core/CScoreObject.h"
#include "Core/IScorePathModel.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Tables/CDrumTrackArrangement.h"
#include "Tables/CScoreVoiceTable.h"
#include "Tables/ETextStyle.h"

#include <array>
#include <map>

#include <memory>
#include <vector>

namespace jx {

class CEditTransaction;
class CLnfReader;
class CLnfWriter;
class CScoreDocumentCore;

// Two values for each output-device slot of the MIDI console.
constexpr int kScoreOutputSlots = 32;
using ScoreOutputPairs = std::array<std::array<std::uint16_t, 2>, kScoreOutputSlots>;

class IScoreMidiLink;

class CScore : public CScoreObject, public IScorePathModel {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("scor");

    CScore();
    // Deletes every part in order; a document still pointing at the score
    // forgets it.
    ~CScore() override;

    CScoreDocumentCore* GetDocument() const { return m_pDocument; }
    // Also makes the score the document's score for object paths.
    void SetDocument(CScoreDocumentCore* document);
    // The document's id counter, or null without a document.
    ScoreId* GetIdCounter() const;

    // ---- Parts ------------------------------------------------------------------
    std::size_t GetPartCount() const { return m_parts.size(); }
    CPart* GetPart(std::size_t index) const;
    // Appends the part, which takes this score; parts are renumbered.
    CPart& AddPart(std::unique_ptr<CPart> part);
    // A new part of the given ids (one staff, one system, one measure, two
    // barlines) before the part at the position, appended past the end.
    CPart& InsertPartAt(std::size_t position, ScoreId partId, ScoreId staffId, ScoreId systemId,
                        ScoreId measureId, ScoreId startBarlineId, ScoreId endBarlineId);
    // Deletes the part at the index, its MIDI partner leaving the
    // rendition; nothing past the end.
    void RemovePartAt(std::size_t index);
    int IndexOfPart(const CPart* part) const;
    // Recorded forms: a new part (ids from the transaction's counter) at the
    // position; the part at the index cleared down to one staff and one
    // system, then deleted.
    CPart* InsertPart(CEditTransaction& transaction, std::size_t position);
    bool DeletePart(CEditTransaction& transaction, std::size_t index);
    // The first part with the copy mark, or null.
    CPart* FirstMarkedPart() const;
    // Every part marks itself from the selection; returns how many are marked.
    int MarkPartsFromSelection();

    // ---- Score-wide values ----------------------------------------------------------
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetComposer() const { return m_strComposer; }
    void SetComposer(const CString& composer) { m_strComposer = composer; }
    void GetDefaultTempo(std::int32_t& beatUnit, std::int32_t& dots, std::int32_t& rate) const;
    void ApplyDefaultTempo(std::int32_t beatUnit, std::int32_t dots, std::int32_t rate);
    // The default tempo in quarter notes per minute.
    std::int32_t GetDefaultQuarterTempo() const;
    std::int32_t GetLayoutCounter() const { return m_nLayoutCounter; }
    // Never 0: views take 0 for "no layout seen yet".
    void AdvanceLayoutCounter();
    // Parameter 0 is the spacing flag; others read 0 and set nothing.
    std::int32_t GetParam(int parameter) const;
    void ApplyParam(int parameter, std::int32_t value);

    CScoreVoiceTable& GetVoiceTable() { return m_voiceTable; }
    CETextStyleMgr& GetTextStyles() { return m_textStyles; }
    CDrumTrackArrangement& GetDrumTrackArrangement() { return m_drumTracks; }
    // The part whose MIDI track plays the drum-track arrangement, or null.
    CPart* GetDrumTrackPart() const { return m_pDrumTrackPart; }
    void SetDrumTrackPart(CPart* part) { m_pDrumTrackPart = part; }
    // Kept for the MIDI console: 0xFFFF pairs when none were read.
    ScoreOutputPairs& GetOutputPairs() { return m_outputPairs; }
    std::int32_t GetDrumPan() const { return m_nDrumPan; }
    std::int32_t GetDrumVolume() const { return m_nDrumVolume; }
    void SetDrumMix(std::int32_t pan, std::int32_t volume);

    // ---- Score file --------------------------------------------------------------
    // Loads the file the reader holds into this empty score of the document.
    // FALSE, the score left empty and the document's id counter and options
    // as they were, with the message to show: none for a wrong magic,
    // "Incorrect file version", "File corrupted", or the old-format notice.
    BOOL LoadFile(CScoreDocumentCore& document, CLnfReader& reader, CString* message);
    // The load task past the file header.
    BOOL ReadBody(CLnfReader& reader);
    // The whole file, or only the marked parts; the caller saves the writer.
    void Write(CLnfWriter& writer, bool markedOnly);

    // Every part and what it owns; not the score itself.
    void Collect(std::vector<CScoreObject*>& objects) override;

    // ---- Object paths -------------------------------------------------------------------
    // The part with that id, or null.
    CPart* FindPart(ScoreId id) override;
    CSystem* FindSystem(CScoreObject& part, ScoreId id) override;
    CStaff* FindStaff(CScoreObject& part, ScoreId id) override;
    CMeasure* FindMeasure(CScoreObject& system, ScoreId id) override;
    CChunk* FindChunk(CScoreObject& measure, ScoreId id) override;
    CScoreObject* GetMeasureStaff(CScoreObject& measure) override;
    CScoreObject* GetMeasureSystem(CScoreObject& measure) override;
    CScoreObject* GetStaffPart(CScoreObject& staff) override;
    CScoreObject* GetSystemPart(CScoreObject& system) override;

    // ---- Automatic drum track as one setting --------------------------------------------
    struct DrumTrackSetting {
        CDrumTrackArrangement patterns;
        std::int32_t pan = 64;
        std::int32_t volume = 100;
    };
    DrumTrackSetting GetDrumTrack() const { return {m_drumTracks, m_nDrumPan, m_nDrumVolume}; }
    // Stores both; with patterns and a part the drum track is rebuilt.
    void SetDrumTrack(const DrumTrackSetting& setting, CPart* part);
    // ---- New scores, copies, page scores, tempo and styles, page images ----------------------
    // Builds the new score of the document from the template that the
    // parameters choose, or, for the custom choice, from the staff data;
    // the page variant is the page formats' orientation; the parts are laid
    // out into the pages. False when the choice names no entry or the
    // template does not load.
    static bool NewFromTemplate(CScore& score, CScoreDocumentCore& document,
                                std::unique_ptr<class CNewScoreParams> params, const class CNewScoreStaffData& staffData,
                                std::unique_ptr<class CPageFormatList> pageFormats,
                                const class CSystemTemplateTable& table, class IScorePartPages& pages);
    // A part at the position built up from the parameters and the staff
    // data (see CPart::ApplyNewPartLayout), one step "Insert part" when the
    // transaction has a history; then every part is laid out. Null when it
    // cannot be inserted.
    CPart* CreatePart(std::size_t position, CEditTransaction& transaction, const class CNewScoreParams& params,
                      const CNewScoreStaffData& staffData, const CPageFormatList& pageFormats,
                      class IScorePartPages& pages);
    // A new score for the document with copies of the part (all parts for
    // null), numbered on from the document's counter, and this score's
    // styles, voices, drum track, tempo, title, composer and spacing flag;
    // not its output pairs.
    std::unique_ptr<CScore> Clone(CScoreDocumentCore& document, CPart* part);
    void CopyVoicesAndStyles(const CScore& other);
    void SetVoiceTable(const CScoreVoiceTable& voices) { m_voiceTable = voices; }
    // The voice table (text styles) merged with another score's as one
    // undoable change; the map receives the index here of each of the
    // other's entries. Nothing is recorded, FALSE, when the merge adds none.
    BOOL ReplaceVoices(CEditTransaction& transaction, const CScoreVoiceTable& other, std::vector<int>& map);
    BOOL ReplaceTextStyles(CEditTransaction& transaction, const CETextStyleMgr& other, std::map<int, int>& map);
    // Joins the first part of a recognized page score: its text styles are
    // found or added here, its objects numbered on from this document's
    // counter, and the part appended: as a new part when asNewPart is set or
    // the score has none, otherwise carried on at the end of the last part
    // (join pairs the staves from the bottom). False, with the page score
    // unchanged, when either side of a join has no system.
    bool AppendPageScore(CScore& page, bool asNewPart, bool join = false);
    // Recorded forms of the default tempo and the score parameters.
    void SetDefaultTempo(CEditTransaction& transaction, std::int32_t beatUnit, std::int32_t dots, std::int32_t rate);
    void SetParam(CEditTransaction& transaction, int parameter, std::int32_t value);
    // A score in 2/2 is counted in half notes: 60 to the half.
    void SetTempoFromTimeSignature(CEditTransaction& transaction);
    // The styles past the defaults and every part's layout scaled.
    void ScaleTextSizes(CEditTransaction& transaction, int percent);
    // The part's page image for the slot; the page counts from 1.
    BOOL SetPageImage(std::size_t partIndex, int slot, const std::string& fileName, int page);
    bool HasPageImages() const;
    // Empty slots count as found.
    bool AllPageImagesFound() const;
    // One cache per part, each sized to its part's slots and emptied where
    // a slot holds an image.
    void ResetImageCaches(std::vector<std::vector<class CBitmap*>>& caches) const;

    // ---- View mode ---------------------------------------------------------------------
    // How views arrange the pages: 0 Horizontal, 1 Vertical, 2 Facing, 3 Long
    // View (every part paginated without page breaks). A new score takes
    // the program's default view mode.
    std::int32_t GetViewMode() const { return m_nViewMode; }
    bool IsLongView() const { return m_nViewMode == kLongViewMode; }
    // The layout counter advances, so that views paginate again.
    void SetViewMode(std::int32_t mode);
    static constexpr std::int32_t kLongViewMode = 3;
    static std::int32_t DefaultViewMode();
    // ---- Score-wide operations: every part in score order --------------------------------------
    // Those with a step name open it around the loop: a change makes one
    // step of that name, no change leaves none. "Any" entries answer TRUE
    // when a part did, "or" entries OR the parts' answers; every part is
    // visited either way. None lays the score out.
    void SetAccelerandoProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                  std::int32_t kind);
    void SetCrescendoProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                std::int32_t kind);
    void SetHairpinProperties(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                              std::int32_t kind);
    void SetDynamicSymbolProperties(CEditTransaction& transaction, std::int32_t volume, std::int32_t kind);
    void SetSlurProperties(CEditTransaction& transaction, std::int32_t value, std::int32_t on);
    void SetTrillProperties(CEditTransaction& transaction, std::int32_t value);
    void SetTempoProperties(CEditTransaction& transaction, std::int32_t value, std::int32_t kind);
    // Any: the tempo-rubato items go.
    BOOL EditTempo(CEditTransaction& transaction);
    // Any: tempo marks of each measure pulled towards their middle.
    BOOL EditTempoByFactor(CEditTransaction& transaction, double factor);
    // Any: every velocity other than 85 becomes 85.
    BOOL ChangeVelocity(CEditTransaction& transaction);
    BOOL ChangeVelocityByFactor(CEditTransaction& transaction, double factor);
    // In the caller's step.
    void SetArpeggios(CEditTransaction& transaction, std::int32_t value);
    void SetStemParamAll(CEditTransaction& transaction, int number, std::int32_t value, bool chords, bool rests);
    void SetTupletText(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal, const CString& text);
    // Or: every item of the tag moves to the highest position among the
    // selected ones; FALSE, changing nothing, without a selected one.
    BOOL AlignItemsOfTag(CEditTransaction& transaction, std::uint32_t tag);
    CEditTransaction& CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode,
                                             int voice, std::int32_t actual, std::int32_t normal,
                                             const CString& text);
    // Or: the measures of regular staves selected as a whole are beamed
    // automatically; TRUE when any was.
    BOOL AutoBeamSelected(CEditTransaction& transaction);
    // Or: every system holding a measure selected as a whole is retimed and
    // spaced; TRUE when any was.
    BOOL RetimeSelected(CEditTransaction& transaction);
    void DeleteSelection(CEditTransaction& transaction);
    // Texts of the style fall back to style 0.
    void ResetTextStyle(CEditTransaction& transaction, int style);
    void SetStyleOfSelectedTexts(CEditTransaction& transaction, int style);
    void RemoveEmptyOssiaStaves(CEditTransaction& transaction);
    // Without a transaction.
    void SpaceVoices();
    void RenumberMeasures();
    void RebuildStaffChains();
    void RecalcAllTimes();
    void UnhighlightAll();
    // Every part takes its own formats with the given defaults and shared
    // settings, as one undoable change each (see CPart::SetPageFormats);
    // one progress step per part.
    void ApplyPageFormats(CEditTransaction& transaction, const CPageFormatList& formats, bool keepWidths,
                          class CProgressInterface* progress);
    // ---- Layout through the score layout's pages; finishing recognition ------------------------
    // Every part's measures measure their texts with the context.
    void MeasureText(class IScoreDrawContext& context);
    // The part (every part for null or a part of another score) paginated
    // into its pages, the pages gathered, then the layout counter advances.
    void UpdateLayout(class IScorePartPages& pages, CPart* part = nullptr);
    // The texts measured, then the parts laid out twice: the second layout
    // starts from the widths the first one settled.
    void LayoutWithDC(class IScoreDrawContext& context, class IScorePartPages& pages);
    // The closing passes over a score whose recognized page scores are all
    // joined, made directly (no undo): every part finished (one progress
    // step each), dynamics copied over grand staves, times recomputed, the
    // parts laid out and their lines given one layout, useless clefs
    // removed, the measures before the first shown one spaced like it, the
    // tempo taken from a 2/2 meter and the guitar chords of each part put
    // at one height.
    void FinishRecognition(class CProgressInterface* progress, class IScorePartPages& pages);
    // Every system's MIDI partner is told again whether it plays by the
    // meter (after the play-as-written option changed).
    void UpdateMidiMeterFlags();
private:
    void RenumberParts();

    CScoreDocumentCore* m_pDocument = nullptr;
    std::vector<std::unique_ptr<CPart>> m_parts;
    std::int32_t m_nLayoutCounter = 1;
    std::int32_t m_nBeatUnit = 4;
    std::int32_t m_nBeatDots = 0;
    std::int32_t m_nTempoRate = 100;
    CString m_strTitle;
    CString m_strComposer;
    bool m_bSpacingFlag = false;
    CScoreVoiceTable m_voiceTable;
    CETextStyleMgr m_textStyles;
    CDrumTrackArrangement m_drumTracks;
    CPart* m_pDrumTrackPart = nullptr;
    ScoreOutputPairs m_outputPairs = MakeEmptyOutputPairs();
    std::int32_t m_nDrumPan = 64;
    std::int32_t m_nDrumVolume = 100;
    std::int32_t m_nViewMode = DefaultViewMode();

    static ScoreOutputPairs MakeEmptyOutputPairs();
};

// The MIDI link of the score's document; null for no score or a score
// without a document.
IScoreMidiLink* ScoreMidiLink(const CScore* score);

} // namespace jx
