/*
 * Builds the multiple evaluation's result page on the shared base. readData, under one data
 * command, reads the active records' ids and codes and M1's comment, then for each record points
 * the E1, E2 and A2 readers at it and reads its densities and specimens, and finally lays all
 * specimens into one 15-column table, block after block. The first record's densities serve the
 * density line, and note() reads the records again for the plausibility line.
 */
#include "mdiMSEITE1.h"

#include "DataCommand.h"
#include "PageHost.h"
#include "PlausibilityNotes.h"
#include "RecordValues.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

namespace {
constexpr float CodeWidth = 18, NumberWidth = 9, ScreenWidth = 15.5f, PrinterWidth = 16.5f;

// The code column, the number column, then 13 columns of the given width: 15 in all, matching the
// table's 15 columns.
QList<float> widths(float w)
{
    QList<float> list{CodeWidth, NumberWidth};
    list << QList<float>(13, w);
    return list;
}

// The specimens' columns behind a first column with the record's code.
mdiERGEBNIS::Layout pageLayout(const mdiERGEBNIS::Layout& columns)
{
    // Every per-column list gets one entry prepended for the code column, so the lists stay
    // aligned with the specimen columns, which move one place right.
    mdiERGEBNIS::Layout layout = columns;
    layout.pictureName = "picBILD110";
    layout.scrollBarName = "vscBILD110";
    layout.tableTitle = "Bild 110";
    layout.lineTitle = "Bild 12";
    layout.printTitle = "Drucken von MSeite 1";
    layout.screenWidths = widths(ScreenWidth);
    layout.printerWidths = widths(PrinterWidth);
    layout.header1.prepend("Datensatz");
    layout.header2.prepend("");
    layout.formats.prepend("");
    layout.lines.prepend(2);
    layout.mergedRows.prepend(0);
    layout.statistics.prepend(0);
    layout.alignments.prepend(0);
    layout.lineRight = 214;
    return layout;
}
}

mdiMSEITE1::mdiMSEITE1(PageHost& host, QWidget* parent)
    : mdiERGEBNIS(host, "mdiMSEITE1", pageLayout(specimenColumns()), parent)
{
}

void mdiMSEITE1::readData()
{
    progress(50);
    WorkingContext& context = host().context();
    DataCommand command(context.cnnX());
    clsDATEN e1(context), e2(context), a2(context), m1(context);
    e1.setETABELLE("E1");
    e2.setETABELLE("E2");
    a2.setETABELLE("A2");
    m1.setETABELLE("M1");
    m1.setESPID("");
    e1.LID(m_ids, true);
    e1.LKEN(m_codes, true);
    m1.DTVT("KOM", m_kom);
    // Each record's block follows the one before; its first row carries the code.
    std::vector<std::pair<int, std::vector<Specimen>>> blocks;
    std::vector<float> blockRhs;
    int rows = 0;
    // A record without specimens adds no rows but still gets a block, so blockRhs stays indexed by
    // k.
    for (std::size_t k = 0; k < m_ids.size(); ++k) {
        for (clsDATEN* data : {&e1, &e2, &a2})
            data->setESPIDW(m_ids[k]);
        float rhs = 0, rhw = 0;
        e1.DTVS("RHS", rhs);
        e1.DTVS("RHW", rhw);
        // Only the first record's densities are kept for the density line, whatever the others
        // hold.
        if (k == 0) {
            m_firstRhs = rhs;
            m_firstRhw = rhw;
        }
        std::vector<Specimen> specimens(std::size_t(specimenCount(e2)));
        for (std::size_t i = 0; i < specimens.size(); ++i)
            readSpecimen(e2, a2, int(i), specimens[i]);
        rows += int(specimens.size());
        blocks.emplace_back(int(k), std::move(specimens));
        blockRhs.push_back(rhs);
    }
    command.end();
    // The table is sized once all rows are known: records with 3 and 2 specimens give 5 rows, with
    // the codes in rows 0 and 3.
    m_cells = TableCells(15, rows);
    int row = 0;
    for (const auto& [k, specimens] : blocks) {
        // A block without rows gets no code, and a code is written only where m_codes has an entry
        // for k.
        if (!specimens.empty() && k < int(m_codes.size()))
            m_cells(0, row) = m_codes[k];
        // Rows fill from column 1, after the code; the index i restarts at 0 in each block, and
        // each row uses its own record's grain density.
        for (std::size_t i = 0; i < specimens.size(); ++i)
            fillRow(m_cells, row++, 1, int(i), specimens[i], blockRhs[std::size_t(k)]);
    }
}

void mdiMSEITE1::densities(float& water, float& grain)
{
    water = m_firstRhw;
    grain = m_firstRhs;
}

QString mdiMSEITE1::note()
{
    WorkingContext& context = host().context();
    std::vector<RecordValues> records;
    // The records are read again at each call rather than kept from readData, so the note follows
    // what the connection holds when it is asked.
    for (const std::int32_t id : m_ids)
        records.push_back(RecordValues::read(context.cnnX(), id));
    return PlausibilityNotes::sheetLine(records, context.isEnglish());
}
