// "Create New Event": the kinds by mask, the controllers without undefined
// names, the meta types without end of track, and the score's meta track.
#include "CNewEventDialog.h"
#include "DialogDriver.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// Runs the new-event dialog without a parent and checks which rows its kind and subtype combos
// offer. The caller's fields, such as the kind mask and the score flags, are filled in before Run;
// choosing a kind then refills the subtype combo, and OK leaves the choice in m_nType and
// m_nSubtype. Rows copies the combo's texts at the moment of the call, so it has to be called
// again after the kind changes.
std::vector<std::string> Rows(CNewEventDialog& dialog, int id)
{
    std::vector<std::string> rows;
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget());
    // A control that is not a combo gives an empty list here, whereas Combo returns null for it.
    for (int row = 0; combo && row < combo->count(); ++row)
        rows.push_back(combo->itemText(row).toStdString());
    return rows;
}

QComboBox* Combo(CNewEventDialog& dialog, int id)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget());
}

TEST(NewEventDialog, KindsControllersAndMetaTypes)
{
    DialogDriver driver;
    CNewEventDialog dialog(nullptr);
    // 144 is the MIDI status for Note On, which makes row 0 the current kind when the dialog
    // opens.
    dialog.m_nType = 144;
    const INT_PTR result = driver.Run(dialog, {[&] {
        DialogDriver::SaveScreenshot(dialog, "midi-new-event.png");
        EXPECT_EQ(Rows(dialog, CNewEventDialog::kTypeId),
                  (std::vector<std::string>{"Note On", "Control Change", "System Exclusive", "System Exclusive",
                                            "Program Change", "Poly. key press.", "Channel Presure",
                                            "Pitch Bend Change", "Meta Event"}));
        EXPECT_EQ(Combo(dialog, CNewEventDialog::kTypeId)->currentIndex(), 0);
        EXPECT_FALSE(Combo(dialog, CNewEventDialog::kSubtypeId)->isEnabled());

        Combo(dialog, CNewEventDialog::kTypeId)->setCurrentIndex(1);
        const std::vector<std::string> controllers = Rows(dialog, CNewEventDialog::kSubtypeId);
        // The size is asserted rather than expected, because front and back on an empty vector
        // would be undefined.
        ASSERT_EQ(controllers.size(), 72u);
        EXPECT_EQ(controllers.front(), "@ Bank");
        EXPECT_EQ(controllers.back(), "~ Poly Mode On");
        EXPECT_TRUE(Combo(dialog, CNewEventDialog::kSubtypeId)->isEnabled());

        Combo(dialog, CNewEventDialog::kTypeId)->setCurrentIndex(8);
        const std::vector<std::string> metas = Rows(dialog, CNewEventDialog::kSubtypeId);
        ASSERT_EQ(metas.size(), 17u);
        EXPECT_EQ(metas.front(), "# Number");
        EXPECT_EQ(metas.back(), "# Sequencer Specyfic");
        for (const std::string& meta : metas)
            EXPECT_NE(meta, "# End of Track");
        // Rows count from zero, so index 12 is the thirteenth. The list has no end of track, so a
        // row number cannot be taken for the meta type number.
        Combo(dialog, CNewEventDialog::kSubtypeId)->setCurrentIndex(12);
        DialogDriver::Click(dialog, IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nType, 255);
    EXPECT_EQ(dialog.m_nSubtype, 81) << "the thirteenth meta type is the tempo";
}

TEST(NewEventDialog, AScoresMetaTrackOffersTempoAndTimeSignatureOnly)
{
    DialogDriver driver;
    struct Case {
        std::uint16_t mask;
        bool metaTrack;
        std::vector<std::string> kinds;
    };
    // The first mask has one bit set and gives one kind. The second comes to 0x1ED, whose seven
    // set bits match the seven kinds listed; both System Exclusive rows are gone.
    for (const Case& c : {Case{0x0008, true, {"Meta Event"}},
                          Case{0x7FFD & 0x1ED, false,
                               {"Note On", "Control Change", "Program Change", "Poly. key press.", "Channel Presure",
                                "Pitch Bend Change", "Meta Event"}}}) {
        CNewEventDialog dialog(nullptr);
        dialog.m_nType = 144;
        dialog.m_nTypeMask = c.mask;
        dialog.m_bScoreLinked = true;
        dialog.m_bMetaTrack = c.metaTrack;
        driver.Run(dialog, {[&] {
            EXPECT_EQ(Rows(dialog, CNewEventDialog::kTypeId), c.kinds);
            if (c.metaTrack)
                EXPECT_EQ(Rows(dialog, CNewEventDialog::kSubtypeId),
                          (std::vector<std::string>{"# Tempo", "# Time Signature"}));
            dialog.EndDialog(IDCANCEL);
        }});
    }

    CNewEventDialog none(nullptr);
    none.m_nTypeMask = 0;
    // An empty mask still lets OK return IDOK, so a caller must look at m_nType as well as the
    // result before inserting.
    EXPECT_EQ(driver.Run(none, {[&] { DialogDriver::Click(none, IDOK); }}), IDOK);
    EXPECT_EQ(none.m_nType, 0) << "nothing to insert";
}

} // namespace
} // namespace jx::test
