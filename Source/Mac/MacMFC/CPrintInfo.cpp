#include "CPrintInfo.h"

#include <QPrintDialog>
#include <QPrinter>

namespace jx {

CPrintInfo::CPrintInfo()
    : m_pPrinter(new QPrinter(QPrinter::ScreenResolution)), m_pPD(new QPrintDialog(m_pPrinter, nullptr))
{
    m_pPD->setMinMax(1, m_pPD->maxPage());
    m_pPD->setMinMax(m_pPD->minPage(), 0xFFFF);
}

CPrintInfo::~CPrintInfo()
{
    delete m_pPD;
    delete m_pPrinter;
}

} // namespace jx
