#pragma once
// PageSheets: the command line's result sheets printed by the result pages
// themselves, as "Drucken" prints them, all into one PDF document. Each
// page reads the records active at that moment and prints them without
// ever drawing its screen picture.
#include "HeadlessPageHost.h"
#include "PrinterSurface.h"
#include "ResultSheets.h"

class PageSheets : public ResultSheets {
public:
    PageSheets(WorkingContext& context, const QString& pdfPath);

    void printRecord() override;
    void printMultiple() override;
    void printDiagram() override;
    void finish() override;

private:
    template <class Page>
    void print();

    HeadlessPageHost m_host;
    PrinterSurface m_printer;
};
