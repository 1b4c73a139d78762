/*
 * Implements the shared result page. load() reads the data through read(), then draws the header
 * and footer, the note line and the picture (table and density line) on the screen, reporting
 * progress between stages. Drawing methods take a target code: 0 for the screen, 1 for the
 * printer. The printer surface sits in m_printer only while DRUCKEN runs, and the target-1 paths
 * depend on it being set. Printing first derives rows per sheet from the printer's font height and
 * paper size, then loops over sheets. Body statistics are kept in m_statistics and handed to each
 * new table renderer, whether for the screen or the printer.
 */
#include "mdiERGEBNIS.h"

#include "Clock.h"
#include "ErrorHandler.h"
#include "NumberFormat.h"
#include "EventWait.h"
#include "PageHost.h"
#include "PrinterSurface.h"
#include "QtScrollBar.h"
#include "ProgressReporter.h"
#include "RuntimeError.h"
#include "Twips.h"
#include "WorkingContext.h"
#include "clsDATEN.h"
#include "clsGRAFIK.h"
#include "clsKOPFFUSS.h"
#include "frmKONTEXT.h"

#include <QKeyEvent>
#include <cmath>

namespace {
// The picture box as placed at load, in twips.
constexpr double PictureLeft = 850.5, PictureTop = 1701, PictureWidth = 13608, PictureHeight = 7371;
// Offsets of the printed table and density line from the picture box's place.
constexpr float PrintTableDx = -1, PrintLineDx = 11, PrintDy = 5;
// Room kept free at the bottom of a printed sheet for the margin and the footer.
constexpr double FooterRoomMm = 25;
// Gap in millimetres around each table frame; rowsPerSheet and drawNote count two of them per
// frame.
constexpr float TableRowSpace = 1;   // ERZ
constexpr float TableTop = 8;        // ERO
constexpr double NoteGapMm = 2;      // between the statistics and the note line

// These three labels fill the first column of the statistics block's three rows.
const QStringList StatisticsLabels = {"Mittelwert", "Stand.abw.", "Var.koeff."};
}

// The form itself is a drawing surface. The picture box is a child drawn in millimetres, and the
// scroll bar is a child of the picture box. The scroll bar is hidden here and handed to the screen
// table in prepareTable; each change of its value redraws the screen table through vscChange.
mdiERGEBNIS::mdiERGEBNIS(PageHost& host, const QString& name, Layout layout, QWidget* parent)
    : PictureSurface(parent), m_host(host), m_layout(std::move(layout))
{
    setObjectName(name);
    QFont arial("Arial");
    arial.setPointSizeF(9.75);
    QWidget::setFont(arial);
    setFocusPolicy(Qt::StrongFocus);
    m_picture = new PictureSurface(this);
    m_picture->setObjectName(m_layout.pictureName);
    m_picture->setScaleMode(DrawingSurface::Millimeter);
    m_bar = new QtScrollBar(m_picture);
    m_bar->setObjectName(m_layout.scrollBarName);
    m_bar->hide();
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { vscChange(); });
}

mdiERGEBNIS::~mdiERGEBNIS() = default;

void mdiERGEBNIS::progress(int value)
{
    // Progress is reported only when the host has a reporter; without one the stage is skipped
    // silently.
    if (ProgressReporter* reporter = m_host.progress())
        reporter->setProgress(value);
}

void mdiERGEBNIS::load()
{
    // Order matters. read() places the picture and fills m_body and m_note before anything is
    // drawn. The screen header step clears the whole form, so it must come before the note, and
    // the picture is drawn last. m_drawn tells DRUCKEN to repaint the screen afterwards; a page
    // set up by read() alone stays undrawn.
    read();
    KOPFFUSSZEILE(0);
    drawNote(0, 0, 0);
    EventWait::doEvents();
    progress(60);
    drawPicture();
    progress(80);
    m_drawn = true;
}

void mdiERGEBNIS::drawPicture()
{
    drawTable(0, 0, 0);
    EventWait::doEvents();
    drawDensityLine(0, 0, 0);
    EventWait::doEvents();
}

void mdiERGEBNIS::read()
{
    // The twip constants are converted to pixels with this form's resolution.
    m_picture->setGeometry(Twips::toPixelsX(PictureLeft, this), Twips::toPixelsY(PictureTop, this),
                           Twips::toPixelsX(PictureWidth, this), Twips::toPixelsY(PictureHeight, this));
    // Header and page numbers are reset to shown on every read, whatever KONTEXT chose before.
    m_header = m_pageNumbers = true;
    // With keyPreview, which is true unless overridden, key presses on the picture box and scroll
    // bar pass through eventFilter to Form_KeyDown first.
    if (keyPreview()) {
        m_picture->installEventFilter(this);
        m_bar->installEventFilter(this);
    }
    readData();
    // body() and note() are called after readData so they can build from the data it read.
    m_body = body();
    // Results stored only in part (a value Null) cannot be judged: the page
    // shows them without a note rather than not at all.
    try {
        m_note = note();
    } catch (const RuntimeError&) {
        m_note.clear();
    }
}

DrawingSurface& mdiERGEBNIS::target(short code)
{
    // Code 1 picks the printer only while a print job holds m_printer. Any other code, or 1
    // without a printer, draws on the picture box.
    if (code == 1 && m_printer)
        return *m_printer;
    return *m_picture;
}

// Only the printer table gets an explicit origin: the picture's left and top in millimetres plus
// the offsets. For example, 850.5 twips is about 15 mm, and PrintTableDx of -1 gives 14 mm. On the
// screen dx and dy are unused, and the table draws in the picture box's own coordinates.
void mdiERGEBNIS::prepareTable(clsTABELLE& table, DrawingSurface& surface, float dx, float dy, bool printer)
{
    table.setEOBJEKT(&surface);
    if (printer) {
        table.setEXDL(float(PictureLeft / Twips::PerMillimetre) + dx);
        table.setEYDO(float(PictureTop / Twips::PerMillimetre) + dy);
    }
    // The printed table shows every row, on as many sheets as it needs.
    table.setEYBALKEN(printer ? nullptr : static_cast<ScrollBar*>(m_bar));
    table.setERZ(TableRowSpace);
    // Screen and printer column widths come separately from the page's layout.
    table.setELSB(printer ? m_layout.printerWidths : m_layout.screenWidths);
    table.setELGIT(m_layout.lines);
    table.setELGITLEER(m_layout.mergedRows);
    table.setELA(m_layout.alignments);
    table.setELFORMAT(m_layout.formats);
    table.setELMW(m_layout.statistics);
    table.setEZA(1);
    table.setERO(TableTop);
    float width = 0;
    std::int32_t colour = 0;
    table.LINIENEINSTELLUNGEN(0, width, colour);
    table.SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
}

void mdiERGEBNIS::drawTable(short target, float dx, float dy)
{
    ErrorHandler handler(m_layout.tableTitle, ErrorHandler::German);
    // Target 1 skips the step runner and prints every body row at once. DRUCKEN instead prints
    // sheet by sheet through printSheet.
    if (target == 1) {
        printTable(dx, dy, 0, m_body.rows() - 1);
        return;
    }
    // The screen steps are: clear the picture, build a fresh renderer, then draw the header block
    // (part 0), the body (part 1) and the statistics (part 2), in that order.
    handler.run({
        [&] { m_picture->cls(); },
        [&] {
            // A new renderer replaces the old one on every screen draw, including each scroll
            // step.
            m_table = std::make_unique<clsTABELLE>();
            // The statistics of the same body need not be computed again (a scroll step).
            m_table->setBodyStatistics(m_statistics);
            prepareTable(*m_table, *m_picture, dx, dy, false);
        },
        [&] {
            TableCells header = headerCells();
            TableCells statistics = statisticsCells();
            m_table->TABELLE(header, 0);
            m_table->TABELLE(m_body, 1);
            m_table->TABELLE(statistics, 2);
            // The statistics are read back after the body is drawn, so the next draw or print
            // receives them.
            m_statistics = m_table->bodyStatistics();
        },
    });
}

TableCells mdiERGEBNIS::headerCells() const
{
    // Two rows and one column per header1 entry; header2 must have at least as many entries as
    // header1.
    TableCells header(int(m_layout.header1.size()), 2);
    for (int i = 0; i < header.columns(); ++i) {
        header(i, 0) = m_layout.header1[i];
        header(i, 1) = m_layout.header2[i];
    }
    return header;
}

TableCells mdiERGEBNIS::statisticsCells() const
{
    // Only the first column is filled here, one label per row.
    TableCells statistics(int(m_layout.header1.size()), 3);
    for (int r = 0; r < 3; ++r)
        statistics(0, r) = StatisticsLabels[r];
    return statistics;
}

// Each call builds a local renderer on the printer. setPrintedRows limits the body to rows first
// to last; with 20 rows per sheet, sheet 2 prints rows 20 to 39. Sheets that end before the body's
// last row return after the body, so only the final sheet gets the statistics block.
void mdiERGEBNIS::printTable(float dx, float dy, int first, int last)
{
    ErrorHandler handler(m_layout.tableTitle, ErrorHandler::German);
    handler.step([&] {
        clsTABELLE table;
        prepareTable(table, DrawingSurface::bound(m_printer), dx, dy, true);
        // Computed once for all sheets (or taken from the screen).
        table.setBodyStatistics(m_statistics);
        table.setPrintedRows(short(first), short(last));
        TableCells header = headerCells();
        table.TABELLE(header, 0);
        table.TABELLE(m_body, 1);
        m_statistics = table.bodyStatistics();
        if (last < m_body.rows() - 1)
            return;
        TableCells statistics = statisticsCells();
        table.TABELLE(statistics, 2);
    });
}

// All values are in printer millimetres, and the row height is that of a default font's "X". Free
// height is the paper height minus 25 mm footer room, the table top, the header frame (2 gaps plus
// 2 rows), the statistics frame (2 gaps plus 3 rows), two more gaps and 2 mm. Example: with a 210
// mm tall sheet, top 30+5+8 = 43 mm and 4 mm rows, free = 210-25-43-10-14-2-2 = 114 mm, which
// gives 28 rows.
int mdiERGEBNIS::rowsPerSheet(float dy)
{
    SurfaceFont font;
    const double rowHeight = m_printer->measureMm("X", font).height();
    const double top = PictureTop / Twips::PerMillimetre + dy + TableTop;
    const double header = 2 * TableRowSpace + 2 * rowHeight;
    const double statistics = 2 * TableRowSpace + 3 * rowHeight;
    // Header, body and statistics frames with the half-millimetre gaps between them.
    double free = m_printer->sizeMm().height() - FooterRoomMm - top - header - statistics - 2 * TableRowSpace - 2;
    // A note takes a further 2 mm gap plus one row.
    if (!m_note.isEmpty())
        free -= NoteGapMm + rowHeight;
    // At least one row is returned even when free is negative, which keeps the division in
    // sheetCount valid.
    return std::max(1, int(std::floor(free / rowHeight)));
}

void mdiERGEBNIS::drawNote(short target, float dy, int rows)
{
    SurfaceFont font;
    // On the screen the note sits 2 mm below the picture box's bottom edge: (1701+7371) twips is
    // 160 mm, so the note starts at 162 mm.
    double top = (PictureTop + PictureHeight) / Twips::PerMillimetre + NoteGapMm;
    if (target == 1) {
        const double rowHeight = m_printer->measureMm("X", font).height();
        // Header, body and statistics frames as rowsPerSheet counts them.
        top = PictureTop / Twips::PerMillimetre + dy + TableTop + 6 * TableRowSpace + (5 + rows) * rowHeight + 2
            + NoteGapMm;
    }
    drawNoteAt(target, top);
}

PrinterSurface& mdiERGEBNIS::printer()
{
    DrawingSurface::bound(m_printer);
    return *m_printer;
}

void mdiERGEBNIS::drawNoteAt(short target, double top)
{
    // An empty note draws nothing.
    if (m_note.isEmpty())
        return;
    SurfaceFont font;
    // On the screen the note goes on the form, not the picture box. On the printer it is shifted
    // by PrintTableDx to line up with the printed table.
    DrawingSurface& surface = target == 1 ? DrawingSurface::bound(m_printer) : static_cast<DrawingSurface&>(*this);
    const double left = PictureLeft / Twips::PerMillimetre + (target == 1 ? PrintTableDx : 0);
    // Scale, font and colour are saved here and restored after printing, so later drawing on the
    // same surface is unaffected by the millimetre scale and black text.
    const DrawingSurface::ScaleState scale = surface.scaleState();
    const SurfaceFont previousFont = surface.font();
    const std::int32_t previousColour = surface.foreColor();
    surface.setScaleMode(DrawingSurface::Millimeter);
    surface.setFont(font);
    surface.setForeColor(0);
    surface.setCurrentX(left);
    surface.setCurrentY(top);
    surface.print(m_note);
    surface.setForeColor(previousColour);
    surface.setFont(previousFont);
    surface.restoreScale(scale);
}

void mdiERGEBNIS::drawDensityLine(short target, float dx, float dy)
{
    ErrorHandler handler(m_layout.lineTitle, ErrorHandler::German);
    handler.run({
        [&] {
            // Each call builds a new graphic on the host's connection. On the printer it also gets
            // the picture box's origin plus the offsets, and its full size of about 240 by 130 mm.
            m_line = std::make_unique<clsGRAFIK>(&m_host.context().cnnX());
            m_line->setEIDOBJEKT(12);
            DrawingSurface& surface = this->target(target);
            m_line->setEOBJEKT(&surface);
            if (target == 1) {
                m_line->setEXDL(float(PictureLeft / Twips::PerMillimetre) + dx);
                m_line->setEYDO(float(PictureTop / Twips::PerMillimetre) + dy);
                m_line->setELX(float(PictureWidth / Twips::PerMillimetre));
                m_line->setELY(float(PictureHeight / Twips::PerMillimetre));
            }
        },
        [&] {
            float width = 0;
            std::int32_t colour = 0;
            m_line->LINIENEINSTELLUNGEN(0, width, colour);
            m_line->SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
        },
        [&] {
            float water = 0, grain = 0;
            densities(water, grain);
            const QString format = QStringLiteral("#0.000");
            QString text = "{g,1}r{t,1}w = " + NumberFormat::format(water, format) + " g/cm³, {g,1}r{t,1}s = "
                + (grain == 0 ? QStringLiteral("-") : NumberFormat::format(grain, format)) + " g/cm³";
            m_line->TEXT(m_layout.lineRight, 3, text, 2, 0, 2, 0);
        },
    });
}

void mdiERGEBNIS::KOPFFUSSZEILE(short target)
{
    ErrorHandler handler("Kopffusszeile", ErrorHandler::German);
    const WorkingContext& context = m_host.context();
    handler.run({
        [&] {
            // Only the screen is cleared, and the whole form at that, which is why callers draw
            // the header before the note.
            if (target == 0)
                cls();
        },
        [&] {
            clsKOPFFUSS header;
            const bool printer = target == 1;
            DrawingSurface& surface = printer ? DrawingSurface::bound(m_printer) : static_cast<DrawingSurface&>(*this);
            // The header is sized to the printer's paper or the host's frame. The 7.5 mm top and
            // bottom margins apply only on the screen.
            header.AUSGABEOBJEKT(printer ? m_printer->sizeMm() : m_host.frameSizeMm(), surface);
            header.BEARBEITER(context.BEARBEITER());
            header.COPYRIGHT(m_host.copyright());
            header.EBOKFS(m_pageNumbers);
            header.KENNZEICHNUNG(codes());
            header.DATUM(Clock::instance().now().date());
            header.KOMMENTAR(comment());
            header.RANDABSTAND(15);
            if (!printer) {
                header.RANDABSTAND("oben", 7.5f);
                header.RANDABSTAND("unten", 7.5f);
            }
            // Printing shows page m_sheet of m_sheets; the screen always shows 1 of 1.
            header.SEITE(printer ? m_sheet : 1);
            header.SEITENANZAHL(printer ? m_sheets : 1);
            header.PROGRAMMIERER(m_host.trademarks());
            header.PROJEKT(context.PROJEKT());
            header.UEBERSCHRIFT(WorkingContext::ProductName);
            header.UHRZEIT(Clock::instance().now().time());
            header.KOPFFUSSZEILE();
        },
    });
}

void mdiERGEBNIS::DRUCKEN(PrinterSurface& printer)
{
    ErrorHandler handler(m_layout.printTitle, ErrorHandler::German);
    // m_printer is held for the whole job and reset to null after the steps run, also after a
    // cancel.
    m_printer = &printer;
    const bool printed = ErrorHandler::Cancelled != handler.run({
        [&] {
            printer.setScaleMode(DrawingSurface::Millimeter);
            printer.setPaperSize(PrinterSurface::PaperA4);
            printer.setOrientation(PrinterSurface::Landscape);
            // Sheets are counted after the scale, paper and orientation are set, because
            // rowsPerSheet measures the printer's size and font.
            m_sheets = short(sheetCount());
        },
        [&] {
            for (m_sheet = 1; m_sheet <= m_sheets; ++m_sheet) {
                // A new page starts only once the printer has output, so the first sheet uses the
                // page already open.
                if (printer.hasOutput())
                    printer.newPage();
                // With the header off, sheets still print the table and density line, only without
                // header and footer.
                if (m_header) {
                    KOPFFUSSZEILE(1);
                    EventWait::doEvents();
                }
                printSheet(m_sheet);
            }
        },
    });
    m_printer = nullptr;
    if (!printed) {
        // Cancel discards the print job.
        printer.killDoc();
        throw RuntimeError(RuntimeError::CommonDialogCancelled, "Printing cancelled");
    }
    // Only a page that load() drew is repainted after printing.
    if (m_drawn)
        redraw();
}

int mdiERGEBNIS::sheetCount()
{
    m_rowsPerSheet = rowsPerSheet(PrintDy);
    // Ceiling division: 45 rows at 20 per sheet gives (45+19)/20 = 3 sheets. An empty body still
    // prints one sheet. m_rowsPerSheet is stored here for printSheet.
    return std::max(1, (m_body.rows() + m_rowsPerSheet - 1) / m_rowsPerSheet);
}

void mdiERGEBNIS::printSheet(int sheet)
{
    // Sheet n covers rows (n-1)·per to min(rows, n·per)-1. With 45 rows at 20 per sheet, sheet 3
    // prints rows 40 to 44, so its note sits below 5 body rows.
    const int first = (sheet - 1) * m_rowsPerSheet;
    const int last = std::min(m_body.rows(), first + m_rowsPerSheet) - 1;
    printTable(PrintTableDx, PrintDy, first, last);
    if (sheet == m_sheets)
        drawNote(1, PrintDy, last - first + 1);
    EventWait::doEvents();
    drawDensityLine(1, PrintLineDx, PrintDy);
    EventWait::doEvents();
}

void mdiERGEBNIS::redraw()
{
    // The header step clears the form before the note and picture are drawn again.
    KOPFFUSSZEILE(0);
    drawNote(0, 0, 0);
    drawPicture();
}

void mdiERGEBNIS::KONTEXT(bool header, bool pageNumbers, std::int32_t formColour, std::int32_t pictureColour)
{
    // Colours are set first, then the flags. The explicit clear blanks the form even when the
    // header is off and its clearing step does not run. The note and the picture are redrawn
    // either way.
    setBackColor(formColour);
    m_picture->setBackColor(pictureColour);
    m_header = header;
    m_pageNumbers = pageNumbers;
    cls();
    if (m_header)
        KOPFFUSSZEILE(0);
    drawNote(0, 0, 0);
    drawPicture();
}

QList<ResultPage::Picture> mdiERGEBNIS::pictures()
{
    QList<Picture> list;
    // Only a picture box that would be visible with this page is listed; otherwise the list is
    // empty.
    if (m_picture->isVisibleTo(this))
        list << Picture{m_picture->objectName(), m_picture->image()};
    return list;
}

void mdiERGEBNIS::vscChange()
{
    // Every scroll value change rebuilds and redraws the screen table, passing the kept statistics
    // back in.
    drawTable(0, 0, 0);
}

void mdiERGEBNIS::mouseReleaseEvent(QMouseEvent* event)
{
    // After the base handling, any mouse release on the form opens the layout dialog.
    PictureSurface::mouseReleaseEvent(event);
    Form_Click();
}

void mdiERGEBNIS::Form_Click()
{
    // The dialog receives the page's current flags and both colours, with the page's top window as
    // parent.
    frmKONTEXT::open(m_host, window(), m_header, m_pageNumbers, backColor(), m_picture->backColor());
}

void mdiERGEBNIS::keyPressEvent(QKeyEvent* event)
{
    Form_KeyDown(event);
}

void mdiERGEBNIS::Form_KeyDown(QKeyEvent* event)
{
    // Only Ctrl and Alt count; Shift is masked off, so Ctrl+Shift+S acts like Ctrl+S, while
    // Ctrl+Alt matches neither branch.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    // Escape is handled with any modifiers.
    if (key == Qt::Key_Escape) {
        m_host.stbMAIN_PanelClick(15);
        return;
    }
    if (modifiers == Qt::AltModifier && key == Qt::Key_Q) {
        m_host.mnuBEENDEN_Click();
        return;
    }
    if (modifiers != Qt::ControlModifier) {
        // Unhandled keys are ignored, which eventFilter reads back through isAccepted.
        event->ignore();
        return;
    }
    static const QList<std::pair<int, int>> panels = {
        {Qt::Key_S, 10}, {Qt::Key_P, 11}, {Qt::Key_C, 12}, {Qt::Key_W, 13}, {Qt::Key_A, 14},
    };
    for (const auto& [panelKey, number] : panels)
        if (key == panelKey) {
            m_host.stbMAIN_PanelClick(number);
            return;
        }
    event->ignore();
}

bool mdiERGEBNIS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && keyPreview()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The event is accepted first so that only Form_KeyDown's ignore() can unaccept it. A
        // handled key is consumed and never reaches the child; an ignored key falls through to the
        // base filter.
        key->accept();
        Form_KeyDown(key);
        if (key->isAccepted())
            return true;
    }
    return PictureSurface::eventFilter(watched, event);
}

void mdiERGEBNIS::readSpecimen(clsDATEN& e2, clsDATEN& a2, int i, Specimen& s)
{
    // Names without a conversion each time: the data objects know a name they saw last by its address.
    static const QString I1 = QStringLiteral("I1");
    // Every value of one specimen is read under the index name I1 with key i. Diameter, height and
    // volume are read as Values so fillRow can test them for empty, null or zero.
    const clsDATEN::Key key = Value(std::int16_t(i));
    e2.DTVS(QStringLiteral("M1"), s.M1, I1, key);
    e2.DTVS(QStringLiteral("M2"), s.M2, I1, key);
    e2.DTVS(QStringLiteral("MC"), s.MC, I1, key);
    e2.DTVV(QStringLiteral("D"), s.D, I1, key);
    e2.DTVV(QStringLiteral("H"), s.H, I1, key);
    e2.DTVV(QStringLiteral("V"), s.V, I1, key);
    a2.DTVS(QStringLiteral("RHD"), s.RHD, I1, key);
    a2.DTVS(QStringLiteral("W"), s.W, I1, key);
    a2.DTVS(QStringLiteral("RH"), s.RH, I1, key);
    a2.DTVS(QStringLiteral("E"), s.E, I1, key);
    a2.DTVS(QStringLiteral("SR"), s.SR, I1, key);
    a2.DTVS(QStringLiteral("RHSR"), s.RHSR, I1, key);
    a2.DTVS(QStringLiteral("WSR"), s.WSR, I1, key);
}

int mdiERGEBNIS::specimenCount(clsDATEN& e2)
{
    std::int16_t lowest = 0, highest = 0, count = 0;
    e2.Index(lowest, highest, count, "I1");
    // Rows cover indices 0 to highest, so gaps count as rows: highest 4 gives 5 rows even when
    // fewer indices exist. No entries, or a negative highest, gives 0.
    return count > 0 && highest >= 0 ? highest + 1 : 0;
}

void mdiERGEBNIS::fillRow(TableCells& X, int row, int c, int number, const Specimen& s, float RHS)
{
    static const Value Dash(QStringLiteral("-"));
    // Nothing stored counts as no value, as the calculation takes it.
    const auto zero = [](const Value& value) {
        // A nonnumeric text is kept as it stands; only empty, null or numeric zero become a dash.
        return value.isEmpty() || value.isNull() || (value.isNumeric() && value.toDouble() == 0);
    };
    X(c, row) = std::int16_t(number);
    X(c + 1, row) = s.M1;
    X(c + 2, row) = s.M2;
    X(c + 3, row) = s.MC;
    X(c + 4, row) = zero(s.D) ? Dash : s.D;
    X(c + 5, row) = zero(s.H) ? Dash : s.H;
    // Column 8 is written before the volume check, so it is never dashed. Water content is scaled
    // to percent: W 0.125 shows 12.5.
    X(c + 8, row) = s.W * 100;
    if (zero(s.V)) {
        for (int i : {6, 7, 9, 10, 11, 12, 13})
            X(c + i, row) = Dash;
        return;
    }
    X(c + 6, row) = s.V;
    X(c + 7, row) = s.RHD;
    X(c + 9, row) = s.RH;
    // With a volume but RHS of 0, only columns 10 to 13 are dashed.
    if (RHS == 0) {
        for (int i : {10, 11, 12, 13})
            X(c + i, row) = Dash;
        return;
    }
    X(c + 10, row) = s.E;
    X(c + 11, row) = s.SR * 100;
    X(c + 12, row) = s.RHSR;
    X(c + 13, row) = s.WSR * 100;
}

mdiERGEBNIS::Layout mdiERGEBNIS::specimenColumns()
{
    // Texts, formats, statistics and alignments have 14 entries, one per column. Lines and
    // mergedRows have 13, one per boundary between columns. The single merged entry is the
    // boundary between columns 12 and 13. Statistics are on for columns 7 to 13, counted from
    // zero, and every column has alignment 1. The widths are left for the page to set.
    Layout layout;
    layout.header1 = QStringList{"Lfd.", "m{t,1}1", "m{t,1}2", "m{t,1}C", "d", "h", "V", "{g,1}r{t,1}d", "w",
                                 "{g,1}r", "e", "S{t,1}r", "S{t,1}r = 1", ""};
    layout.header2 = QStringList{"Nr.", "[g]", "[g]", "[g]", "[cm]", "[cm]", QString::fromUtf8("[cm³]"),
                                 QString::fromUtf8("[g/cm³]"), "[%]", QString::fromUtf8("[g/cm³]"), "[-]", "[%]",
                                 QString::fromUtf8("{g,1}r [g/cm³]"), "w [%]"};
    layout.formats = QStringList{"", "0.000", "0.000", "0.000", "0.00", "0.00", "0.00", "0.000", "0.00", "0.000",
                                 "0.000", "0.0", "0.000", "0.00"};
    // The line after each column but the last: 1 single, 2 double; the one
    // between the two saturation columns leaves their common header cell whole.
    layout.lines = {2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 2, 1};
    layout.mergedRows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    layout.statistics = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    layout.alignments = QList<int>(14, 1);
    return layout;
}
