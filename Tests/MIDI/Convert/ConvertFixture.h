// A score of one part and staff beside a MIDI-only document of 4/4 columns
// (480 ticks each), and a text form of a score measure: one entry per
// vertical event, "time:" then each voice slot's chord or rest.
#pragma once

#include "Support/MidiEventFixture.h"
#include "Support/MidiScoreFixture.h"

#include <string>

namespace jx::test {

// Voice slots of each vertical event in order, separated by spaces:
// "t=<score time> v<slot>:n<code>[.<dots>]<keys>" with "~" after a key
// tied on and "3:2" after a chord in a tuplet; tablature chords as
// "tab<code>", rests as "r<code>[.<dots>]".
std::string DescribeMeasure(const CMeasure& measure);

class ConvertFixture : public MidiEventFixture {
protected:
    ConvertFixture()
    {
        scoreDocument.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&scoreDocument);
        CPart* scorePart = score.InsertPart(scoreTransaction, 0);
        CSystemManager& manager = *scorePart->GetSystemManager();
        for (std::size_t k = 1; k < 4; ++k)
            manager.CreateSystem(scoreTransaction, k, true);
    }

    CMeasure& ScoreMeasure(std::size_t system)
    {
        return *score.GetPart(0)->GetSystemManager()->GetSystem(system)->GetMeasure(0);
    }

    CScoreDocumentCore scoreDocument;
    CEditTransaction scoreTransaction{&scoreDocument, nullptr, scoreDocument.GetIdCounter()};
    CScore score;
};

} // namespace jx::test
