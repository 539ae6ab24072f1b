#include "Controls/CDoubleSpinButtonCtrl.h"

#include "ControlID.h"
#include "Controls/JXQtSignalBlocker.h"

#include <QDoubleSpinBox>

#include <cmath>

namespace jx {

IMPLEMENT_DYNAMIC(CDoubleSpinButtonCtrl, CSpinButtonCtrl)

CDoubleSpinButtonCtrl::CDoubleSpinButtonCtrl() { m_nKindTag = kKindDoubleSpin; }

QDoubleSpinBox* CDoubleSpinButtonCtrl::SpinBox() const { return dynamic_cast<QDoubleSpinBox*>(m_pControlWidget); }

double CDoubleSpinButtonCtrl::GetPos() const
{
    const QDoubleSpinBox* spin = SpinBox();
    return spin != nullptr ? spin->value() : 0.0;
}

double CDoubleSpinButtonCtrl::SetPos(double pos)
{
    QDoubleSpinBox* spin = SpinBox();
    if (spin == nullptr)
        return 0.0;
    const double previous = spin->value();
    JXQtSignalBlocker blocker{spin};
    spin->setValue(pos);
    return std::trunc(previous);
}

void CDoubleSpinButtonCtrl::SetRange(double lower, double upper)
{
    QDoubleSpinBox* spin = SpinBox();
    if (spin == nullptr)
        return;
    // A narrower range may move the value: that is the program's doing too.
    JXQtSignalBlocker blocker{spin};
    spin->setRange(lower, upper);
}

BOOL CDoubleSpinButtonCtrl::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD /*style*/,
                                         LPCSTR /*windowName*/, UINT /*id*/)
{
    // The rectangle is not applied: a control made at run time keeps its
    // default geometry until its owner places it.
    auto* spin = new QDoubleSpinBox(parentWidget);
    spin->setRange(0.0, 100.0);
    spin->setSingleStep(1.0);
    spin->setValue(0.0);
    m_pControlWidget = spin;
    m_nKindTag = kKindDoubleSpin;
    return TRUE;
}

} // namespace jx
