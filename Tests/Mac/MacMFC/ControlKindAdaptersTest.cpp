/*
 * Checks that widget classes made for this framework get a kind of their own, and that this kind
 * decides which control class a window hands out for them. The first test asks for the kind
 * directly. The second goes the whole way from a stored id through GetDlgItem to a control object
 * that acts on the Qt widget.
 */
#include "ControlID.h"

#include "CWnd.h"
#include "Controls/CDoubleSpinButtonCtrl.h"
#include "Controls/CStaticColor.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtStaticColor.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

TEST(ControlKindAdapters, AdapterClassesAreToldBeforeTheirQtBases)
{
    struct Case {
        QWidget* widget;
        UINT kind;
    };
    QWidget form;
    // Kept in a variable because the table also needs the edit inside it, which must count as an
    // edit and not as part of the spin box.
    auto* spin = new JXQtSpinBox(&form);
    const Case cases[] = {
        {new JXQtStaticColor(&form), kKindStaticColor},
        {new QFrame(&form), kKindStatic},
        {new JXQtRadioButtonG(&form), kKindGroupRadioButton},
        {new QRadioButton(&form), kKindRadioButton},
        {spin, kKindSpin},
        {spin->GetEdit(), kKindEdit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InferControlKind(c.widget), c.kind) << c.widget->metaObject()->className();
}

TEST(ControlKindAdapters, GetDlgItemMakesTheAdapterControls)
{
    auto form = std::make_unique<QWidget>();
    auto* swatch = new JXQtStaticColor(form.get());
    auto* spin = new QDoubleSpinBox(form.get());
    // Kind 0 stores the inferred kind, and GetDlgItem picks the control class by it.
    SetControlID(swatch, 1, 0);
    SetControlID(spin, 2, 0);
    auto window = std::make_unique<CWnd>();
    window->Attach(form.get());

    CWnd* color = window->GetDlgItem(1);
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->IsKindOf(RUNTIME_CLASS(CStaticColor)));
    EXPECT_TRUE(color->IsKindOf(RUNTIME_CLASS(CStatic)));
    EXPECT_EQ(color->GetControlKind(), kKindStaticColor);

    CWnd* item = window->GetDlgItem(2);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsKindOf(RUNTIME_CLASS(CDoubleSpinButtonCtrl)));
    EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CSpinButtonCtrl)));
    EXPECT_TRUE(item->IsTemporary());
    static_cast<CDoubleSpinButtonCtrl*>(item)->SetPos(12.5);
    EXPECT_EQ(spin->value(), 12.5);

    // The form outlives the window here; color and item must not be used after this line.
    window.reset();   // the temporaries go with their window
}

} // namespace
} // namespace jx
