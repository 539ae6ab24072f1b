// Bounded parameters that edit in a drop-down list: channel or voice,
// program, pitch, key signature, tonality, and the two numbers of a time
// signature.
#pragma once

#include "CMidiNumericParam.h"

#include <vector>

namespace jx {

class CMidiChannelParam : public CMidiNumericBoundParam {
public:
    // voiceMode: the event's track stands for a score staff and the column
    // edits the voice (0..3) instead of the channel (0..15).
    CMidiChannelParam(CMidiTrackEvent* event, int column, int value, bool voiceMode);

    // One coloured entry " %2u" per channel or voice, counted from 1.
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    // The event's channel (or voice).
    void Reload() override;

    bool IsVoiceMode() const { return m_bVoiceMode; }
    // The colour of a voice (options 1554 to 1557) or a channel (the
    // channel colour options), counted from 0.
    static COLORREF GetEntryColour(int number, bool voiceMode);
    // 15, 17 or 20 pixels for a font up to 16, 17 to 19, or 20 and more high.
    static int GetListItemHeight(int fontHeight);

private:
    bool m_bVoiceMode;
};

class CMidiInstrumentParam : public CMidiNumericBoundParam {
public:
    CMidiInstrumentParam(CMidiTrackEvent* event, int column, int program);

    // The program names of the document's instrument naming.
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    // A program change's program, another channel event's instrument's
    // program; otherwise the loaded value.
    void Reload() override;
};

class CMidiPitchParam : public CMidiNumericBoundParam {
public:
    CMidiPitchParam(CMidiTrackEvent* event, int column, int pitch);

    // The note names from 127 down to 0.
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    bool ReadFromEditor(CWnd& control) override;
    // A note's pitch, a key pressure's key.
    void Reload() override;
};

class CMidiKeySignatureParam : public CMidiNumericBoundParam {
public:
    CMidiKeySignatureParam(CMidiTrackEvent* event, int column, int sharps);

    // "3 b" for three flats, "C", "2 #" for two sharps.
    CString GetText() const override;
    // Reads that form back (and a plain signed number).
    bool SetText(const CString& text) override;
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;

    static CString FormatKey(int sharps);
};

class CMidiTonalityParam : public CMidiNumericBoundParam {
public:
    CMidiTonalityParam(CMidiTrackEvent* event, int column, int mode);

    // "major" for 0, "minor" otherwise.
    CString GetText() const override;
    bool SetText(const CString& text) override;
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;

    static CString FormatTonality(int mode);
};

class CMidiMetrumNumerator : public CMidiNumericBoundParam {
public:
    CMidiMetrumNumerator(CMidiTrackEvent* event, int column, int numerator);

    // 1 to 32.
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
};

class CMidiMetrumDenominator : public CMidiNumericBoundParam {
public:
    CMidiMetrumDenominator(CMidiTrackEvent* event, int column, int denominator);

    // 1, 2, 4 ... 64, the entry equal to the value selected.
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    // The list's index as a power of 2.
    bool ReadFromEditor(CWnd& control) override;
};

} // namespace jx
