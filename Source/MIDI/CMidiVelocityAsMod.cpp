/*
 * Keeps one modulation event in step with the notes of a group. Render averages their velocities,
 * creates the event when needed and has the track place it, or removes it when no note is placed.
 * The destructor removes it too, and the destruction callback clears the pointer when the event
 * goes by other means.
 */
#include "CMidiVelocityAsMod.h"

#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

namespace jx {

namespace {

constexpr int kModulationController = 1;

} // namespace

CMidiVelocityAsMod::~CMidiVelocityAsMod()
{
    RemoveController();
}

void CMidiVelocityAsMod::RemoveController()
{
    CMidiControlEvent* const controller = m_pController;
    if (!controller)
        return;
    // Pointer and flag are set before the removal, so a callback during it finds nothing to clear.
    m_pController = nullptr;
    m_bRemoving = true;
    if (CMidiMeasure* measure = controller->GetMeasure())
        measure->RemoveEvent(controller, true);
    else
        delete controller;
    m_bRemoving = false;
}

void CMidiVelocityAsMod::OnAddedEventDestroyed(CMidiTrackEvent& event)
{
    if (!m_bRemoving && &event == m_pController)
        m_pController = nullptr;
}

void CMidiVelocityAsMod::Render(CMidiMeasure& measure)
{
    const CMidiNote* first = nullptr;
    int sum = 0;
    int count = 0;
    for (const CMidiTrackEvent* member : GetMembers())
        if (const auto* note = dynamic_cast<const CMidiNote*>(member); note && note->GetMeasure()) {
            first = first ? first : note;
            sum += note->GetVelocity();
            ++count;
        }
    CMidiMeasure* const home = first ? first->GetMeasure() : nullptr;
    CMidiTrack* const track = home ? home->GetTrack() : nullptr;
    if (!track || !home->GetSystem()) {
        RemoveController();
        return;
    }
    // Only the first note's measure does the work, so a group met from several measures is not
    // placed repeatedly.
    if (home != &measure)
        return;
    if (!m_pController) {
        CMidi* const midi = measure.GetMidi();
        m_pController = new CMidiControlEvent(midi ? midi->NewObjectId() : 0, kModulationController, 0);
    }
    m_pController->SetGenerator(this);
    m_pController->SetController(kModulationController);
    m_pController->SetInstrument(first->GetInstrument());
    // The chord's start as written: the controller leads its notes.
    track->PlaceEvent(m_pController, home->GetSystem()->GetStart() + first->GetWrittenOffset(), false);
    // Integer arithmetic throughout: velocities 64 and 65 average to 64, which gives 8191.
    m_pController->SetRawValue(sum / count * 16383 / 128);
}

} // namespace jx
