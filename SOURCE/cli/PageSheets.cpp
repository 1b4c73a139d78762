#include "PageSheets.h"

#include "RuntimeError.h"
#include "mdiGRAFIK.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

PageSheets::PageSheets(WorkingContext& context, const QString& pdfPath)
    : m_host(context), m_printer(pdfPath, false)
{
}

template <class Page>
void PageSheets::print()
{
    Page page(m_host);
    page.read();
    page.DRUCKEN(m_printer);
}

void PageSheets::printRecord()
{
    print<mdiSEITE1>();
}

void PageSheets::printMultiple()
{
    print<mdiMSEITE1>();
}

void PageSheets::printDiagram()
{
    print<mdiGRAFIK>();
}

void PageSheets::finish()
{
    // A document the file did not take whole is gone already.
    m_printer.endDoc();
    if (m_printer.hasFailed())
        throw RuntimeError(RuntimeError::PathFileAccessError);
}
