/*
 * Builds the input-data graphics page on the shared result-page base. readData loads the active
 * records' ids, codes and comment, then reads each record's values and turns them into one
 * saturation diagram record. The kept RecordValues feed the plausibility note, and the optional
 * diagram is what drawPicture and printSheet hand to the drawer, so both need readData to have run
 * first. note() extends the plausibility line with how many specimens the diagram left out. On
 * screen the diagram fills the picture box less an inset; in print it fills a fixed millimetre
 * frame with the note line below it.
 */
#include "mdiGRAFIK.h"

#include "DataCommand.h"
#include "ErrorHandler.h"
#include "EventWait.h"
#include "PageHost.h"
#include "PlausibilityNotes.h"
#include "PrinterSurface.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <cmath>

namespace {
const QString Title = QStringLiteral("Eingabegrafik");
// The diagram's frame on the printed sheet, in millimetres: where the
// result sheets print their table, over the sheet's width between the margins.
const QRectF PrintedFrame(14, 35, 267, 143);
// Space in millimetres between the frame's bottom edge and the printed note line, which therefore
// starts at 35 + 143 + 2 = 180 mm.
constexpr double NoteGapMm = 2;
// Inside the picture box, off its edges.
constexpr double ScreenInset = 3;

// The page has no table of its own, so table, line and print titles all come from the page title,
// and lineRight is 0 where the table pages set 215 and 214.
mdiERGEBNIS::Layout pageLayout()
{
    mdiERGEBNIS::Layout layout;
    layout.pictureName = "picGRAFIK";
    layout.scrollBarName = "vscGRAFIK";
    layout.tableTitle = Title;
    layout.lineTitle = Title;
    layout.printTitle = "Drucken der Eingabegrafik";
    layout.lineRight = 0;
    return layout;
}
}

mdiGRAFIK::mdiGRAFIK(PageHost& host, QWidget* parent)
    : mdiERGEBNIS(host, "mdiGRAFIK", pageLayout(), parent)
{
}

// Code and densities are copied, then each specimen is sorted by its index: one that passes
// showsDensities with finite W and RHD becomes a point keeping its index i, and any other only
// raises leftOut. For example, three specimens where the second fails give points 0 and 2 and
// leftOut 1.
SaturationDiagram::Record mdiGRAFIK::diagramRecord(const RecordValues& values)
{
    SaturationDiagram::Record record;
    record.code = values.KEN;
    record.rhoS = values.RHS;
    record.rhoW = values.RHW;
    for (std::size_t i = 0; i < values.specimens.size(); ++i) {
        const RecordValues::Specimen& s = values.specimens[i];
        // What the sheet shows as "-" has no place in the diagram.
        if (!values.showsDensities(s) || !std::isfinite(s.W) || !std::isfinite(s.RHD))
            ++record.leftOut;
        else
            record.specimens.push_back({int(i), s.W, s.RHD});
    }
    return record;
}

// The singular wording is used only for exactly one; zero and every other count take the plural,
// e.g. 0 gives "0 specimens without volume not shown".
QString mdiGRAFIK::leftOutText(int count, bool english)
{
    if (english)
        return QString::number(count) + (count == 1 ? " specimen without volume not shown" : " specimens without volume not shown");
    return QString::number(count) + (count == 1 ? " Probe ohne Volumen nicht dargestellt" : " Proben ohne Volumen nicht dargestellt");
}

void mdiGRAFIK::readData()
{
    progress(50);
    WorkingContext& context = host().context();
    std::vector<std::int32_t> ids;
    {
        // The readers live only inside this block, and the data command is ended before the
        // records are read one by one below.
        DataCommand command(context.cnnX());
        clsDATEN e1(context), m1(context);
        e1.setETABELLE("E1");
        m1.setETABELLE("M1");
        m1.setESPID("");
        e1.LID(ids, true);
        e1.LKEN(m_codes, true);
        // One record's comment, or that of the multiple evaluation.
        if (ids.size() == 1)
            e1.DTVT("KOM", m_kom);
        else
            m1.DTVT("KOM", m_kom);
        command.end();
    }
    // Clearing first keeps a second read from appending to the first, and emplace replaces any
    // earlier diagram.
    m_records.clear();
    std::vector<SaturationDiagram::Record> records;
    for (const std::int32_t id : ids) {
        m_records.push_back(RecordValues::read(context.cnnX(), id));
        records.push_back(diagramRecord(m_records.back()));
    }
    m_diagram.emplace(std::move(records));
}

QString mdiGRAFIK::note()
{
    const bool english = host().context().isEnglish();
    const QString line = PlausibilityNotes::sheetLine(m_records, english);
    // Before readData there is no diagram, and nothing counts as left out.
    const int leftOut = m_diagram ? m_diagram->leftOut() : 0;
    if (leftOut == 0)
        return line;
    const QString prefix = english ? QStringLiteral("Note: ") : QStringLiteral("Hinweis: ");
    const QString count = leftOutText(leftOut, english);
    // With an empty plausibility line the note is the prefix plus the count, e.g. "Note: 2
    // specimens without volume not shown"; otherwise the count follows the line after "; ".
    return line.isEmpty() ? prefix + count : line + "; " + count;
}

void mdiGRAFIK::drawPicture()
{
    ErrorHandler handler(Title, ErrorHandler::German);
    handler.run({
        [&] { picture()->cls(); },
        [&] {
            // The drawing area is the box less 3 mm on every side, e.g. a 200 × 120 mm box gives
            // 194 × 114 mm starting at (3, 3).
            const QSizeF size = picture()->sizeMm();
            m_drawer.draw(*picture(), *m_diagram,
                          QRectF(ScreenInset, ScreenInset, size.width() - 2 * ScreenInset, size.height() - 2 * ScreenInset));
        },
    });
    EventWait::doEvents();
}

// There is a single sheet, so its number is ignored; the note goes at 180 mm, the frame's bottom
// plus the gap.
void mdiGRAFIK::printSheet(int)
{
    ErrorHandler handler(Title, ErrorHandler::German);
    handler.step([&] { m_drawer.draw(printer(), *m_diagram, PrintedFrame); });
    drawNoteAt(1, PrintedFrame.bottom() + NoteGapMm);
    EventWait::doEvents();
}
