/*
 * Builds the score from the outside in: part, systems and second staff first, then measures,
 * events, chords and notes, each inserted into the one before.
 */
#include "BenchmarkPianoScore.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QGuiApplication>

#include <cstdlib>

namespace jx::bench {

void FillPianoScore(CScore& score, CEditTransaction& transaction, std::size_t columns)
{
    CSystemManager& manager = *score.InsertPart(transaction, score.GetPartCount())->GetSystemManager();
    while (manager.GetSystemCount() < columns)
        manager.CreateSystem(transaction, manager.GetSystemCount(), true);
    // Must precede the loop below, which asks every system for measures 0 and 1.
    manager.InsertStaff(kNoScoreId, ossiaNone, 1);
    for (std::size_t k = 0; k < columns; ++k) {
        CSystem& system = *manager.GetSystem(k);
        system.CreateMissingMeasures();
        system.SetWidth(20000);
        for (std::size_t s = 0; s < 2; ++s) {
            CMeasure& measure = *system.GetMeasure(s);
            measure.SetShown(true);
            for (int beat = 0; beat < 4; ++beat) {
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, 1000 + beat * 7500);
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 4));
                // The pitch climbs with column and beat and wraps after nine values: column 7 gets
                // 7, 8, 0, 1.
                CNoteChunk::Insert(transaction, *chord, 0x88000 + static_cast<std::int32_t>((k + beat) % 9));
            }
        }
    }
}

void EnsureGuiApplication()
{
    // Static because Qt keeps references to argc and argv for the application's whole life.
    static int argc = 1;
    static char name[] = "MelvaneBenchmarks";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The final 0 leaves a platform already set in the environment in force.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Kept until the process ends (see EnsureWidgetApplication).
        static QGuiApplication* const application = new QGuiApplication(argc, argv);
        (void)application;
    }
}

} // namespace jx::bench
