/*
 * Builds the single-record result page on the shared base. readData reads the active record's id,
 * code, comment and densities from E1 and each specimen from E2 and A2 within one data command.
 * body() turns the stored specimens into a 14-column table on demand, densities() feeds the
 * density line, and note() rereads the record by its id for the plausibility line.
 */
#include "mdiSEITE1.h"

#include "DataCommand.h"
#include "PageHost.h"
#include "PlausibilityNotes.h"
#include "RecordValues.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

namespace {
constexpr float ScreenWidth = 16.4f, PrinterWidth = 17.3f;

mdiERGEBNIS::Layout pageLayout(const mdiERGEBNIS::Layout& columns)
{
    mdiERGEBNIS::Layout layout = columns;
    layout.pictureName = "picBILD11";
    layout.scrollBarName = "vscBILD11";
    layout.tableTitle = "Bild 11";
    layout.lineTitle = "Bild 12";
    layout.printTitle = "Drucken von Seite 1";
    // Fourteen equal columns, one fewer than the multiple page, which adds a code column in front.
    layout.screenWidths = QList<float>(14, ScreenWidth);
    layout.printerWidths = QList<float>(14, PrinterWidth);
    layout.lineRight = 215;
    return layout;
}
}

mdiSEITE1::mdiSEITE1(PageHost& host, QWidget* parent)
    : mdiERGEBNIS(host, "mdiSEITE1", pageLayout(specimenColumns()), parent)
{
}

void mdiSEITE1::readData()
{
    WorkingContext& context = host().context();
    // The values are read one by one; within one command the record's rows
    // are read once and served from memory.
    DataCommand command(context.cnnX());
    clsDATEN e1(context), e2(context), a2(context);
    e1.setETABELLE("E1");
    e2.setETABELLE("E2");
    a2.setETABELLE("A2");
    e1.DTVL("ID", m_id);
    e1.DTVT("KEN", m_ken);
    e1.DTVT("KOM", m_kom);
    e1.DTVS("RHS", m_rhs);
    e1.DTVS("RHW", m_rhw);
    // assign replaces any specimens of an earlier read; their count comes from E2.
    m_specimens.assign(std::size_t(specimenCount(e2)), Specimen());
    progress(50);
    for (std::size_t i = 0; i < m_specimens.size(); ++i)
        readSpecimen(e2, a2, int(i), m_specimens[i]);
    command.end();
}

TableCells mdiSEITE1::body() const
{
    // Rows start at column 0 because there is no code column, and each row passes its own specimen
    // index.
    TableCells X(14, int(m_specimens.size()));
    for (std::size_t i = 0; i < m_specimens.size(); ++i)
        fillRow(X, int(i), 0, int(i), m_specimens[i], m_rhs);
    return X;
}

void mdiSEITE1::densities(float& water, float& grain)
{
    water = m_rhw;
    grain = m_rhs;
}

QString mdiSEITE1::note()
{
    WorkingContext& context = host().context();
    const RecordValues record = RecordValues::read(context.cnnX(), m_id);
    return PlausibilityNotes::sheetLine({&record, 1}, context.isEnglish());
}
