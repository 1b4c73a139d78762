#pragma once
// PageSheets: the command line's result sheets printed by the result pages
// themselves, as "Drucken" prints them, all into one PDF document. Each
// page reads the records active at that moment and prints them without
// ever drawing its screen picture. One page of each kind serves the whole
// run: a page reads all it shows anew, and building a page (a window with
// its picture) for every record costs more than printing a short one.
#include "HeadlessPageHost.h"
#include "PrinterSurface.h"
#include "ResultSheets.h"

#include <memory>

class mdiGRAFIK;
class mdiMSEITE1;
class mdiSEITE1;

class PageSheets : public ResultSheets {
public:
    PageSheets(WorkingContext& context, const QString& pdfPath);
    ~PageSheets() override;

    void printRecord() override;
    void printMultiple() override;
    void printDiagram() override;
    void finish() override;

private:
    template <class Page>
    void print(std::unique_ptr<Page>& page);

    HeadlessPageHost m_host;
    PrinterSurface m_printer;
    std::unique_ptr<mdiSEITE1> m_recordPage;
    std::unique_ptr<mdiMSEITE1> m_multiplePage;
    std::unique_ptr<mdiGRAFIK> m_diagramPage;
};
