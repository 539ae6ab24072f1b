/*
 * Builds a printer with a print dialog on it; the page range lives in the dialog itself, where the
 * accessors read and write it.
 */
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
    // The dialog was built on the printer, so it must go first.
    delete m_pPD;
    delete m_pPrinter;
}

UINT CPrintInfo::GetMinPage() const { return static_cast<UINT>(m_pPD->minPage()); }

UINT CPrintInfo::GetMaxPage() const { return static_cast<UINT>(m_pPD->maxPage()); }

void CPrintInfo::SetMaxPage(UINT nMaxPage) { m_pPD->setMinMax(m_pPD->minPage(), static_cast<int>(nMaxPage)); }

} // namespace jx
