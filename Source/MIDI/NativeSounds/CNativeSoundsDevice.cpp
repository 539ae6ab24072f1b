/*
 * Supplies what the sound devices share: the rewriting of note-ons before they reach ShortMessage,
 * and a map of editor windows by key. Windows are made on the first ShowEditor, then hidden and
 * shown again as the same objects until CloseEditors. File writing and editors are optional, with
 * defaults that do nothing or return null.
 */
#include "CNativeSoundsDevice.h"

#include "CWnd.h"

#include <QWidget>

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint32_t kControlChange = 0xB0;
constexpr std::uint32_t kExpression = 11;
// Velocities up to this one are scaled by 70/90; Expression carries the
// loudness instead.
constexpr std::uint32_t kScaledVelocityLimit = 90;

} // namespace

CNativeSoundsDevice::CNativeSoundsDevice(std::int32_t index) : m_nIndex(index) {}

CNativeSoundsDevice::~CNativeSoundsDevice() = default;

bool CNativeSoundsDevice::PlayShortMessage(std::uint32_t message)
{
    const std::uint32_t velocity = message >> 16 & 0xFF;
    // A note-on of velocity 0 is a note-off: it must neither touch the
    // channel's Expression (which would silence its other notes) nor change.
    if ((message & 0xF0) != 0x90 || velocity == 0)
        return ShortMessage(message);
    const std::uint32_t channel = message & 0x0F;
    // Expression goes first so that it already applies when the note starts. For note 60 at
    // velocity 100 on channel 0, 0x00643C90, this sends 0x00640BB0. If it fails, the note is not
    // played.
    if (!ShortMessage((kControlChange | channel) | kExpression << 8 | velocity << 16))
        return false;
    std::uint32_t played = velocity;
    // Scaled down, a velocity of 1 would become 0, a note-off.
    if (velocity <= kScaledVelocityLimit)
        played = std::max<std::uint32_t>(1, velocity * 70 / kScaledVelocityLimit);
    // Only the velocity byte is replaced. Velocity 45 becomes 35 and 90 becomes 70, while 91 and
    // above stay as they are.
    return ShortMessage((message & 0xFF00FFFF) | played << 16);
}

void CNativeSoundsDevice::StartFileWriter(const std::string&) {}

void CNativeSoundsDevice::StopFileWriter() {}

CAudioFileWriter* CNativeSoundsDevice::GetFileWriter() { return nullptr; }

std::unique_ptr<CWnd> CNativeSoundsDevice::CreateEditorWindow(std::uint32_t) { return nullptr; }

bool CNativeSoundsDevice::ShowEditor(std::uint32_t key)
{
    auto found = m_editors.find(key);
    if (found == m_editors.end()) {
        std::unique_ptr<CWnd> window = CreateEditorWindow(key);
        // A window without a widget is dropped and not stored, so the next call tries to create it
        // again.
        if (!window || window->HandleWidget() == nullptr)
            return false;
        found = m_editors.insert_or_assign(key, std::move(window)).first;
    }
    found->second->ShowWindow(SW_SHOW);
    return true;
}

bool CNativeSoundsDevice::HideEditor(std::uint32_t key)
{
    const auto found = m_editors.find(key);
    if (found == m_editors.end())
        return false;
    // The window stays in the map, so showing it again needs no new one.
    found->second->ShowWindow(SW_HIDE);
    return true;
}

bool CNativeSoundsDevice::IsEditorVisible(std::uint32_t key) const
{
    const auto found = m_editors.find(key);
    if (found == m_editors.end())
        return false;
    const QWidget* widget = found->second->HandleWidget();
    return widget != nullptr && widget->isVisible();
}

void CNativeSoundsDevice::CloseEditors()
{
    // Every window is destroyed while its object is still alive; clearing the map then deletes the
    // objects.
    for (auto& [key, window] : m_editors)
        window->DestroyWindow();
    m_editors.clear();
}

} // namespace jx
