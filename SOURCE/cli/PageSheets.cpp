/*
 * Prints result pages into one PDF through a single printer. Each kind of page is created on first
 * use and reused after that, and it reads anew before every print. finish closes the document and
 * turns a failed write into a RuntimeError.
 */
#include "PageSheets.h"

#include "RuntimeError.h"
#include "mdiGRAFIK.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

PageSheets::PageSheets(WorkingContext& context, const QString& pdfPath)
    : m_host(context), m_printer(pdfPath, false)
{
}

PageSheets::~PageSheets() = default;

template <class Page>
void PageSheets::print(std::unique_ptr<Page>& page)
{
    if (!page)
        page = std::make_unique<Page>(m_host);
    // Reading before each print makes a reused page show the records active now, not those of its
    // previous use.
    page->read();
    page->DRUCKEN(m_printer);
}

void PageSheets::printRecord()
{
    print(m_recordPage);
}

void PageSheets::printMultiple()
{
    print(m_multiplePage);
}

void PageSheets::printDiagram()
{
    print(m_diagramPage);
}

void PageSheets::finish()
{
    // A document the file did not take whole is gone already.
    m_printer.endDoc();
    if (m_printer.hasFailed())
        throw RuntimeError(RuntimeError::PathFileAccessError);
}
