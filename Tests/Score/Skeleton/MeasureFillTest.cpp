// Recognized measures whose voice does not fill the time: the one change of
// a weak reading that fills it is made, and nothing where none or several
// would.
#include "Items/CBeamChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Options/IPropertiesOwner.h"
#include "Support/TimingFixture.h"

#include <string>
#include <vector>

namespace jx {
namespace {

constexpr std::int32_t kWhole = kWholeNoteTime;

class MeasureFillScore : public test::TimingFixture {
public:
    void TestBody() override {}
    using ScoreEditSetup::Manager;
    using TimingFixture::Measure;
    using ScoreEditSetup::System;
    using TimingFixture::Meter;

    // The middle one of three measures (the outer ones may be pickups)
    // holds the voice: per chunk its code, dots, and 'r' for a rest; a
    // chunk marked 't' (or 'u') plays in a triplet with its marked
    // neighbours, one marked 'b' (or 'c') under a beam with them, one
    // marked 'g' is a grace chord.
    struct TChunk {
        int code, dots = 0;
        char kind = 'n';
    };
    void Fill(std::size_t column, const std::vector<TChunk>& voice)
    {
        GrowTo(3);
        std::vector<CDurationChunk*> triplet, other, beamed, second;
        for (std::size_t i = 0; i < voice.size(); ++i) {
            CVerticalEventChunk& event = Event(static_cast<std::int32_t>(i + 1) * 0x0C00, column);
            CDurationChunk* chunk = voice[i].kind == 'r'
                ? static_cast<CDurationChunk*>(&Rest(event, voice[i].code))
                : CStemChunk::Insert(transaction, event, 0, voice[i].code);
            if (voice[i].dots != 0)
                chunk->SetParamRaw(durationParamDots, voice[i].dots);
            if (voice[i].kind == 'g')
                event.SetGraceRaw(graceAppoggiatura);
            if (voice[i].kind == 't')
                triplet.push_back(chunk);
            if (voice[i].kind == 'u')
                other.push_back(chunk);
            if (voice[i].kind == 'b')
                beamed.push_back(chunk);
            if (voice[i].kind == 'c')
                second.push_back(chunk);
        }
        for (const auto* group : {&beamed, &second})
            if (!group->empty()) {
                CBeamChunkData* beam = CBeamChunkData::Create(nullptr, *Manager().GetStaff(0));
                for (CDurationChunk* chunk : *group)
                    beam->AddMember(nullptr, *chunk);
            }
        for (const auto* group : {&triplet, &other})
            if (!group->empty()) {
                CTupletChunkData* tuplet = CTupletChunkData::Create(
                    nullptr, Measure(column), group->front()->GetVerticalEvent()->GetPosition() - 1, Measure(column),
                    group->back()->GetVerticalEvent()->GetPosition() + 1);
                tuplet->SetVoice(0);
                tuplet->SetRatio(3, 2, "3");
            }
        Manager().GetStaff(0)->UpdateLongChunks();
        Measure(column).RecalcTimes(false);
    }
    // A chord of the code in the second voice of the measure's last event.
    void SecondVoiceAtEnd(std::size_t column, int code)
    {
        std::vector<CVerticalEventChunk*> events;
        Measure(column).CollectEvents(events);
        CStemChunk::Insert(transaction, *events.back(), 1, code);
        Measure(column).RecalcTimes(false);
    }
    void Reconsider()
    {
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        Manager().ReconsiderMeasureRhythms(direct);
    }
    // The voice as code, dots and tuplets' counts per chunk, then its length
    // in eighths (nested tuplets do not divide a whole note exactly).
    std::string Voice(std::size_t column)
    {
        std::vector<CVerticalEventChunk*> events;
        Measure(column).CollectEvents(events);
        std::string text;
        for (const CVerticalEventChunk* event : events)
            if (const CDurationChunk* chunk = event->GetDurationVoice(0))
            {
                text += std::to_string(chunk->GetCode()) + std::string(chunk->GetDots(), '.');
                for (std::size_t t = 0; t < chunk->GetTupletCount(); ++t)
                    text += "t" + std::to_string(chunk->GetTuplet(t)->GetActual());
                text += " ";
            }
        return text + std::to_string((Measure(column).GetContentLength() * 8 + kWhole / 2) / kWhole) + "/8";
    }
};

TEST(MeasureFill, TheOneChangeThatFillsTheVoiceIsMade)
{
    // Codes: 3 half, 4 quarter, 5 eighth.
    const struct {
        const char* name;
        int numerator, denominator;
        std::vector<MeasureFillScore::TChunk> voice;
        std::string expected;
    } cases[] = {
        {"a triplet's number missed over unbeamed notes", 2, 4, {{5}, {5}, {5}, {4}}, "5t3 5t3 5t3 4 4/8"},
        {"a triplet of quarters missed around a triplet of eighths", 2, 4,
         {{4}, {5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {4}}, "4t3 5t3t3 5t3t3 5t3t3 4t3 4/8"},
        // A triplet of quarters read over two places, the triplet of
        // eighths in its third read as a tuplet beside it.
        {"a triplet of quarters short of the triplet of eighths after it", 2, 4,
         {{4, 0, 't'}, {4, 0, 't'}, {5, 0, 'u'}, {5, 0, 'u'}, {5, 0, 'u'}}, "4t3 4t3 5t3t3 5t3t3 5t3t3 4/8"},
        {"a triplet of quarters short of the triplet of eighths before it", 2, 4,
         {{5, 0, 'u'}, {5, 0, 'u'}, {5, 0, 'u'}, {4, 0, 't'}, {4, 0, 't'}}, "5t3t3 5t3t3 5t3t3 4t3 4t3 4/8"},
        {"a triplet read over plain notes", 2, 4, {{5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {5}}, "5 5 5 5 4/8"},
        {"a triplet read over plain notes after a grace note", 2, 4,
         {{5, 0, 'g'}, {5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {5}}, "5 5 5 5 5 4/8"},
        // Either triplet dropped fills the measure; the three over four
        // chords is the number given to the wrong group.
        {"a triplet's number over a chord too many", 2, 4, {{4, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}},
         "4 5t3 5t3 5t3 4/8"},
        {"a triplet's number over the wrong group", 5, 4,
         {{4, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {4, 0, 't'}, {4, 0, 'u'}, {4, 0, 'u'}, {4, 0, 'u'}},
         "4 5 5 4 4t3 4t3 4t3 10/8"},
        // Round the rest either way fills it; a group seldom begins on a rest.
        {"a triplet of quarters missed around a rest and a triplet of eighths", 3, 4,
         {{4}, {4, 0, 'r'}, {5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {4}}, "4t3 4t3 5t3t3 5t3t3 5t3t3 4 6/8"},
        {"two triplets of quarters missed around triplets of eighths", 4, 4,
         {{4}, {5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {4}, {4}, {4}, {5, 0, 'u'}, {5, 0, 'u'}, {5, 0, 'u'}},
         "4t3 5t3t3 5t3t3 5t3t3 4t3 4t3 4t3 5t3t3 5t3t3 5t3t3 8/8"},
        {"a half rest read among the chords of a beam", 2, 4, {{4}, {5, 0, 'b'}, {3, 0, 'r'}, {5, 0, 'b'}},
         "4 5 5 4/8"},
        {"two triplets' numbers missed", 2, 4,
         {{5, 0, 'b'}, {5, 0, 'b'}, {5, 0, 'b'}, {5, 0, 'c'}, {5, 0, 'c'}, {5, 0, 'c'}},
         "5t3 5t3 5t3 5t3 5t3 5t3 4/8"},
        // What stays: a measure that fits, a voice that two triplets would
        // fill alike, one that only a dot or a flag would, a whole-measure
        // rest, and rests that a beam may hold or that no beam holds.
        {"a full measure", 3, 4, {{4}, {4}, {4}}, "4 4 4 6/8"},
        {"a triplet over any three", 2, 4, {{5}, {5}, {5}, {5}, {5}}, "5 5 5 5 5 5/8"},
        {"a dot missed", 3, 4, {{3}}, "3 4/8"},
        {"a flag read where there is none", 3, 4, {{3}, {5}}, "3 5 5/8"},
        {"a measure rest", 3, 4, {{2, 0, 'r'}}, "2 6/8"},
        {"a half rest between unbeamed chords", 2, 4, {{5}, {3, 0, 'r'}, {5}}, "5 3 5 6/8"},
        {"a quarter rest among the chords of a beam", 2, 4, {{5, 0, 'b'}, {4, 0, 'r'}, {5, 0, 'b'}, {4}},
         "5 4 5 4 6/8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureFillScore score;
        score.Fill(1, c.voice);
        score.Meter(0, c.numerator, c.denominator);
        score.Manager().PropagateTimeSignatures();
        score.Measure(1).RecalcTimes(false);
        score.Reconsider();
        EXPECT_EQ(score.Voice(1), c.expected);
    }
}

TEST(MeasureFill, APickupAndAnIrregularMeasureAreLeftShort)
{
    MeasureFillScore pickup;
    // Short of 5/8 by what dropping its triplet would give.
    pickup.Fill(0, {{5, 0, 't'}, {5, 0, 't'}, {5, 0, 't'}, {4}});
    pickup.Meter(0, 5, 8);
    pickup.Manager().PropagateTimeSignatures();
    pickup.Measure(0).RecalcTimes(false);
    pickup.Reconsider();
    EXPECT_EQ(pickup.Voice(0), "5t3 5t3 5t3 4 4/8");

    // A column marked to play as written, not by its meter.
    MeasureFillScore irregular;
    irregular.Fill(1, {{5}, {5}, {5}, {4}});
    irregular.Meter(0, 2, 4);
    irregular.Manager().PropagateTimeSignatures();
    irregular.System(1).SetParam(systemParamMeterPlayback, 0);
    irregular.Measure(1).RecalcTimes(false);
    irregular.Reconsider();
    EXPECT_EQ(irregular.Voice(1), "5 5 5 4 5/8");
}

TEST(MeasureFill, AVoicePastTheEndIsMendedThoughAnotherReachesFurther)
{
    // In 2/4 a triplet's number missed, and a half note read into a second
    // voice from the last chord: both voices run past the measure.
    MeasureFillScore score;
    score.Fill(1, {{5}, {5}, {5}, {4}});
    score.SecondVoiceAtEnd(1, 3);
    score.Meter(0, 2, 4);
    score.Manager().PropagateTimeSignatures();
    score.Measure(1).RecalcTimes(false);
    score.Reconsider();
    EXPECT_EQ(score.Voice(1), "5t3 5t3 5t3 4 6/8");
}

// The recognizer's tuplet options while the object lives.
class ScopedTupletOptions {
public:
    ScopedTupletOptions(bool tuplets, bool onlyTriplets) : m_pPrevious(*GetSettingsApp())
    {
        m_options.CreateMainSet(false);
        m_options.AddBool(CSystemManager::kOptionRecognizeTuplets, true, tuplets);
        m_options.AddBool(CSystemManager::kOptionLimitToTriplets, false, onlyTriplets);
        *GetSettingsApp() = &m_options;
    }
    ~ScopedTupletOptions() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner* m_pPrevious;
    IPropertiesOwner m_options;
};

TEST(MeasureFill, NoTupletIsMadeThatTheOptionsRefuse)
{
    // A quarter and five beamed eighths in 3/4: a quintuplet fills it.
    const struct {
        bool tuplets, onlyTriplets;
        std::string expected;
    } cases[] = {
        {true, false, "4 5t5 5t5 5t5 5t5 5t5 6/8"},
        {true, true, "4 5 5 5 5 5 7/8"},
        {false, false, "4 5 5 5 5 5 7/8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ScopedTupletOptions options(c.tuplets, c.onlyTriplets);
        MeasureFillScore score;
        score.Fill(1, {{4}, {5, 0, 'b'}, {5, 0, 'b'}, {5, 0, 'b'}, {5, 0, 'b'}, {5, 0, 'b'}});
        score.Meter(0, 3, 4);
        score.Manager().PropagateTimeSignatures();
        score.Measure(1).RecalcTimes(false);
        score.Reconsider();
        EXPECT_EQ(score.Voice(1), c.expected);
    }
}

} // namespace
} // namespace jx
