// The editable parameters: text both ways, typed characters, bounds,
// percent display, times and lengths as measure:beat:tick or ticks, data
// bytes as hexadecimal text, the drop-down lists and the read-back from
// the controls.
#include "CMidiListParams.h"
#include "CMidiTextParams.h"
#include "CMidiTimeParam.h"
#include "Support/MidiParamFixture.h"

#include <memory>

namespace jx::test {
namespace {

using MidiParams = MidiParamFixture;

// Sets texts on parameters made without an event and checks the value that results. A number is
// read from the start of the text and the rest is ignored, but a text that gives no number is
// refused and leaves the old value. The other tests go on from here to bounds, times, bytes and
// lists, where the same rule holds: a refused text changes nothing.
TEST_F(MidiParams, NumbersReadTheirLeadingNumberAndRefuseOtherText)
{
    CMidiNumericParam number(nullptr, midiParamP1, 5);
    EXPECT_STREQ(number.GetAcceptedChars(), "+-0123456789");
    // A result of 0 is accepted only if the text really says so: "", "0" and "0  " pass, "x" and
    // "0x" do not, although "12x" is read as 12. A number too large for an int ends at 2147483647.
    const struct {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"12", true, 12}, {"0", true, 0}, {"", true, 0}, {"12x", true, 12}, {" -7", true, -7},
        {"x", false, 5},  {"0x", false, 5}, {"0  ", true, 0}, {"99999999999", true, 2147483647},
    };
    for (const auto& c : cases) {
        // Set back to 5 for each case, so a refused text shows up as a 5 that stayed.
        number.SetValue(5);
        EXPECT_EQ(number.IsValidText(c.text), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(number.SetText(c.text), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(number.GetValue(), c.value) << '"' << c.text << '"';
    }
    // The fourth argument is the number base; with 16 the letters A to F are accepted in both
    // cases.
    EXPECT_STREQ(CMidiNumericParam(nullptr, midiParamP1, 0, 16).GetAcceptedChars(), "+-0123456789aAbBcCdDeEfF");

    number.SetValue(5);
    // Modified means different from the starting value, not touched: after all the texts above,
    // setting 5 again counts as unchanged.
    EXPECT_FALSE(number.IsModified()) << "5 is the value it was made with";
    number.SetValue(6);
    EXPECT_TRUE(number.IsModified());
    EXPECT_TRUE(number.AcceptsChar('\b')) << "control keys always pass";
    EXPECT_FALSE(number.AcceptsChar('a'));
}

// Bounds hold for typed text and for values set directly, and they are applied after a percentage
// has been converted.
TEST_F(MidiParams, BoundedValuesStayInRangeAndShowPercentages)
{
    CMidiNumericBoundParam velocity(nullptr, midiParamP1, 64, 0, 127, kOptionVelocityDisplay);
    EXPECT_STREQ(velocity.GetText(), "64") << "option 1283 is 1: the value";
    SetProgramOption(kOptionVelocityDisplay, 0);
    // 64 * 100 / 127 is 50.4, shown without the fraction.
    EXPECT_STREQ(velocity.GetText(), "50 %");
    // In percent mode a plain number is a percentage too: "100" means the full 127, not the value
    // 100.
    EXPECT_TRUE(velocity.SetText("100"));
    EXPECT_EQ(velocity.GetValue(), 127);
    EXPECT_TRUE(velocity.SetText("0 %"));
    EXPECT_EQ(velocity.GetValue(), 0);
    // 250 % would be about 317, so the value stops at 127.
    EXPECT_TRUE(velocity.SetText("250"));
    EXPECT_EQ(velocity.GetValue(), 127) << "kept within the bounds";
    velocity.SetValue(127);
    EXPECT_STREQ(velocity.GetText(), "100 %");
    EXPECT_STREQ(CMidiNumericBoundParam(nullptr, midiParamP1, 64, 0, 127).GetText(), "64")
        << "without a display option always the value";

    // The last argument selects the range: false gives channels 0 to 15, true gives voices 0 to 3.
    CMidiChannelParam channel(nullptr, midiParamChannel, 0, false);
    EXPECT_TRUE(channel.SetText("200"));
    EXPECT_EQ(channel.GetValue(), 15);
    EXPECT_FALSE(channel.SetText("x")) << "refused text keeps the value";
    EXPECT_EQ(channel.GetValue(), 15);
    CMidiChannelParam voice(nullptr, midiParamChannel, 0, true);
    voice.SetValue(9);
    EXPECT_EQ(voice.GetValue(), 3) << "voices 0 to 3";

    CMidiNumericBoundParam bend(nullptr, midiParamP1, 0, -8192, 8191);
    EXPECT_TRUE(bend.SetText("9000"));
    EXPECT_EQ(bend.GetValue(), 8191);
    bend.SetValue(-9000);
    EXPECT_EQ(bend.GetValue(), -8192);
    // Both ends belong to the range, so -8192 is inside and 8192 is the first value outside.
    EXPECT_TRUE(bend.IsInRange(-8192));
    EXPECT_FALSE(bend.IsInRange(8192));
}

// Times are absolute ticks and count measures and beats from 1; lengths count them from 0. The
// same digits therefore mean different tick counts in the two parameters.
TEST_F(MidiParams, TimesAndLengthsAsMeasureBeatTickOrTicks)
{
    CMidiNote* note = AddNote(Measure(1), 130, 600);
    // Written and played start are set apart, 125 and 130, so the value shows which of them the
    // parameter loads.
    note->SetWrittenTime(125);

    CMidiTimeParam time(note);
    time.Reload();
    EXPECT_EQ(time.GetValue(), 480 + 125) << "the written start by default";
    EXPECT_STREQ(time.GetText(), "2:2:0005") << "beats of 120 ticks";
    // The basis only decides which start is loaded, so the parameter is reloaded after it.
    time.SetTimeBasis(0);
    time.Reload();
    EXPECT_EQ(time.GetValue(), 480 + 130) << "the played start";
    EXPECT_FALSE(time.IsModified());

    // "3:2:5" is two full measures, one full beat and five ticks: 960 + 120 + 5 = 1085. A measure
    // alone means its beginning, so "2" gives 480, and an empty text gives 0. Measure 0 or beat 0
    // is refused.
    const struct {
        const char* text;
        bool valid;
        int value;
    } times[] = {{"0:1:0", false, 610}, {"1:0:0", false, 610}, {"3:2:5", true, 960 + 120 + 5},
                 {"2", true, 480},      {"", true, 0}};
    for (const auto& c : times) {
        EXPECT_EQ(time.IsValidText(c.text), c.valid) << c.text;
        // A value different from every expected result of a valid text, so a refusal is seen to
        // keep it.
        time.SetValue(610);
        EXPECT_EQ(time.SetText(c.text), c.valid) << c.text;
        EXPECT_EQ(time.GetValue(), c.value) << c.text;
    }
    EXPECT_FALSE(CMidiTimeParam(nullptr).SetText("1:1:0")) << "a time needs an event in a document";

    CMidiDurationParam length(note);
    length.Reload();
    EXPECT_EQ(length.GetValue(), 600);
    // 600 ticks are one measure of 480 and one beat of 120.
    EXPECT_STREQ(length.GetText(), "1:1:0000") << "a measure and a beat";
    EXPECT_TRUE(length.IsValidText("0:0:0"));
    EXPECT_TRUE(length.SetText("0:0:0"));
    EXPECT_EQ(length.GetValue(), 0);
    // Two measures, one beat and seven ticks make 1087; as a time the same text would lie one
    // measure and one beat earlier.
    EXPECT_TRUE(length.SetText("2:1:7"));
    EXPECT_EQ(length.GetValue(), 960 + 120 + 7);
    EXPECT_FALSE(length.SetText("0:-1:0"));
    length.SetValue(-5);
    EXPECT_EQ(length.GetValue(), 0) << "no negative lengths";

    EXPECT_STREQ(time.GetAcceptedChars(), "0123456789:");
    // At 1 times and lengths are shown and typed as plain ticks, and the parameters that already
    // exist follow at once.
    SetProgramOption(kOptionTimeDisplay, 1);
    EXPECT_STREQ(time.GetAcceptedChars(), "0123456789") << "no colon in ticks";
    EXPECT_STREQ(length.GetAcceptedChars(), "0123456789");
    EXPECT_FALSE(time.AcceptsChar(':'));
    time.SetValue(610);
    EXPECT_STREQ(time.GetText(), "610");
    EXPECT_TRUE(time.SetText("700"));
    EXPECT_EQ(time.GetValue(), 700);
    length.SetValue(1087);
    EXPECT_STREQ(length.GetText(), "1087");
    EXPECT_TRUE(CMidiTimeParam(nullptr).SetText("5")) << "ticks need no document";
}

// The length covers the whole chain of tied notes, even when the parameter is made for a later
// note of it: 240 + 100 = 340.
TEST_F(MidiParams, TheLengthOfATiedNoteIsItsChains)
{
    CMidiNote* first = AddNote(Measure(0), 240, 240);
    CMidiNote* second = AddNote(Measure(1), 0, 100);
    first->SetTiedTo(second);
    CMidiDurationParam length(second);
    length.Reload();
    EXPECT_EQ(length.GetValue(), 340);

    // Without a note there is nothing to load from, so Reload brings back the 50 it was made with
    // and drops the 70.
    CMidiDurationParam other(nullptr, midiParamDuration, 50);
    other.SetValue(70);
    other.Reload();
    EXPECT_EQ(other.GetValue(), 50) << "other events keep the loaded value";
}

// Bytes are typed as upper-case pairs separated by blanks, and the text is taken as a whole or not
// at all.
TEST_F(MidiParams, DataBytesAsHexadecimalText)
{
    CMidiHexDataParam data(nullptr, midiParamP1, {0x01});
    EXPECT_TRUE(data.SetText("F0 7E 7F"));
    EXPECT_EQ(data.GetBytes(), (Bytes{0xF0, 0x7E, 0x7F}));
    // A blank follows the last byte as well, which comparisons with this text have to include.
    EXPECT_STREQ(data.GetText(), "F0 7E 7F ");
    EXPECT_TRUE(data.IsModified());
    EXPECT_FALSE(data.AcceptsChar('f'));
    EXPECT_TRUE(data.AcceptsChar('F'));
    EXPECT_FALSE(data.SetText("f0"));
    // Refused are a missing blank between two bytes, a line break inside the text, and three
    // digits in a row.
    for (const char* refused : {"F0 7E7F", "F0 7\nE7F", "123"}) {
        EXPECT_FALSE(data.SetText(refused)) << refused;
        EXPECT_EQ(data.GetBytes(), (Bytes{0xF0, 0x7E, 0x7F})) << "the bytes stay: " << refused;
    }
    // Extra blanks are skipped, and a single digit is a byte of its own: "7" becomes 0x07.
    EXPECT_TRUE(data.SetText("  7   A0 "));
    EXPECT_EQ(data.GetBytes(), (Bytes{0x07, 0xA0}));
    EXPECT_TRUE(data.SetText(""));
    EXPECT_TRUE(data.GetBytes().empty());
    EXPECT_STREQ(data.GetText(), "");
    EXPECT_TRUE(data.SetText("01"));
    EXPECT_FALSE(data.IsModified()) << "the bytes it was made with";

    CMidiStringParam text(nullptr, midiParamP1, "Verse", 3);
    EXPECT_STREQ(text.GetText(), "Ver") << "cut to the maximum length";
    // The shortened text counts as the original, so cutting "Verse" to "Ver" is no change that
    // would be applied.
    EXPECT_FALSE(text.IsModified());
    EXPECT_TRUE(text.SetText("Vex"));
    EXPECT_TRUE(text.IsModified());
    EXPECT_TRUE(text.GetAcceptedChars().IsEmpty());
}

// Keys run from -7 for seven flats to 7 for seven sharps, and 0 is written as "C"; reading must
// reverse the text exactly.
TEST_F(MidiParams, KeysTonalitiesAndTheirLists)
{
    CMidiKeySignatureParam key(nullptr, midiParamP1, -3);
    EXPECT_STREQ(key.GetText(), "3 b");
    const struct {
        int sharps;
        const char* text;
    } keys[] = {{-7, "7 b"}, {0, "C"}, {2, "2 #"}, {7, "7 #"}};
    for (const auto& c : keys) {
        EXPECT_STREQ(CMidiKeySignatureParam::FormatKey(c.sharps), c.text);
        EXPECT_TRUE(key.SetText(c.text));
        EXPECT_EQ(key.GetValue(), c.sharps) << c.text;
    }
    std::unique_ptr<CWnd> list(key.CreateEditor(CRect(), nullptr, 1));
    // Fifteen keys, with entry 14 selected, because the loop above left the value at 7 and the
    // list begins at -7.
    EXPECT_EQ(editors.log, "list 15 @14\n");
    EXPECT_STREQ(editors.Last().entries.front(), "7 b");
    // Entry 4 is 4 - 7 = -3, three flats.
    editors.Last().selection = 4;
    EXPECT_TRUE(key.ReadFromEditor(*list));
    EXPECT_EQ(key.GetValue(), -3);

    CMidiTonalityParam tonality(nullptr, midiParamP2, 1);
    EXPECT_STREQ(tonality.GetText(), "minor");
    tonality.SetValue(0);
    EXPECT_STREQ(tonality.GetText(), "major");
    EXPECT_TRUE(tonality.SetText("minor"));
    EXPECT_EQ(tonality.GetValue(), 1);
}

// Each list has its own relation between entry and value, and it has to hold in both directions:
// when the list is opened and when its selection is read back.
TEST_F(MidiParams, ListsSelectTheValueAndReadTheSelectionBack)
{
    CMidiMetrumDenominator denominator(nullptr, midiParamP2, 8);
    std::unique_ptr<CWnd> control(denominator.CreateEditor(CRect(), nullptr, 1));
    ASSERT_NE(control, nullptr);
    // Refers to the control owned by the pointer above, so it must not be used once that pointer
    // is reset below.
    CFakeParamControl& denominators = editors.Last();
    ASSERT_EQ(denominators.entries.size(), 7u);
    EXPECT_STREQ(denominators.entries[static_cast<std::size_t>(denominators.selection)], "8") << "6/8 selects 8";
    // The list holds powers of two, so entry 4 is 16.
    denominators.selection = 4;
    EXPECT_TRUE(denominator.ReadFromEditor(*control));
    EXPECT_EQ(denominator.GetValue(), 16);

    CMidiMetrumNumerator numerator(nullptr, midiParamP1, 6);
    control.reset(numerator.CreateEditor(CRect(), nullptr, 1));
    EXPECT_EQ(editors.Last().entries.size(), 32u);
    // Numerators begin at 1, so 6 is entry 5, and entry 2 read back gives 3.
    EXPECT_EQ(editors.Last().selection, 5);
    editors.Last().selection = 2;
    numerator.ReadFromEditor(*control);
    EXPECT_EQ(numerator.GetValue(), 3);

    CMidiPitchParam pitch(nullptr, midiParamPitch, 67);
    control.reset(pitch.CreateEditor(CRect(), nullptr, 1));
    // Pitches are listed from high to low: entry 0 is key 127, and key 67 is entry 60.
    EXPECT_EQ(editors.Last().selection, 127 - 67);
    EXPECT_STREQ(editors.Last().entries[static_cast<std::size_t>(127 - 67)], "G-5");
    EXPECT_STREQ(editors.Last().entries[static_cast<std::size_t>(127 - 68)], "G#-5");
    editors.Last().selection = 0;
    pitch.ReadFromEditor(*control);
    EXPECT_EQ(pitch.GetValue(), 127);

    CMidiInstrumentParam program(nullptr, midiParamP1, 40);
    control.reset(program.CreateEditor(CRect(), nullptr, 1));
    EXPECT_EQ(editors.Last().entries.size(), 128u);
    EXPECT_EQ(editors.Last().selection, 40);

    CMidiChannelParam voice(nullptr, midiParamChannel, 2, true);
    control.reset(voice.CreateEditor(CRect(), nullptr, 1));
    const CFakeParamControl& voices = editors.Last();
    EXPECT_EQ(voices.entries.size(), 4u);
    EXPECT_STREQ(voices.entries[0], "  1");
    // A COLORREF keeps red in its lowest byte, so the voices are black, red, green and blue in
    // this order.
    EXPECT_EQ(voices.colours, (std::vector<COLORREF>{0x000000, 0x0000CC, 0x00CC00, 0xCC0000}));
    EXPECT_EQ(voices.selection, 2);
    EXPECT_EQ(voices.itemHeight, 15) << "a parent without font";
    CMidiChannelParam channel(nullptr, midiParamChannel, 9, false);
    control.reset(channel.CreateEditor(CRect(), nullptr, 1));
    EXPECT_EQ(editors.Last().entries.size(), 16u);
    EXPECT_STREQ(editors.Last().entries[15], " 16");
    // The height goes in three steps: 15 for fonts below 17, 17 up to 19, and 20 from there on,
    // however large the font is.
    const struct {
        int font, height;
    } heights[] = {{12, 15}, {16, 15}, {17, 17}, {19, 17}, {20, 20}, {30, 20}};
    for (const auto& c : heights)
        EXPECT_EQ(CMidiChannelParam::GetListItemHeight(c.font), c.height) << c.font;

    CMidiNumericParam number(nullptr, midiParamP1, 1);
    control.reset(number.CreateEditor(CRect(), nullptr, 1));
    // The log still holds the lists made before, so only its part from the last "edit" on is
    // compared.
    EXPECT_EQ(editors.log.substr(editors.log.rfind("edit")), "edit 1\n");
    editors.Last().text = "x";
    EXPECT_FALSE(number.ReadFromEditor(*control)) << "a text that cannot be taken";
    editors.Last().text = "42";
    EXPECT_TRUE(number.ReadFromEditor(*control));
    EXPECT_EQ(number.GetValue(), 42);
}

// Without a factory creating an editor gives null for plain numbers and for lists alike, so
// callers have to expect a parameter without a control.
TEST_F(MidiParams, WithoutAnEditorFactoryThereIsNoControl)
{
    SetMidiParamEditorFactory(nullptr);
    CMidiNumericParam number(nullptr, midiParamP1, 1);
    EXPECT_EQ(number.CreateEditor(CRect(), nullptr, 1), nullptr);
    EXPECT_EQ(CMidiPitchParam(nullptr, midiParamPitch, 1).CreateEditor(CRect(), nullptr, 1), nullptr);
    // The factory is set for the whole program, not for one parameter, so the fixture's own is put
    // back before the test ends.
    SetMidiParamEditorFactory(&editors);
}

} // namespace
} // namespace jx::test
