/*
 * Lays out and draws the table on the bound surface in scale units. TABELLE first fixes the origin
 * from the offsets and margins, the total width from the column widths and, if it is unset, the
 * row height from the height of "X"; it then dispatches to header, body or statistics. These calls
 * share m_headerHeight and m_bodyHeight, so the blocks stack correctly only when the header is
 * drawn before the body and the body before the statistics. The body picks its visible rows from
 * the scroll bar or the printed range, draws them, and then computes or reuses the column
 * statistics that the statistics call writes into its cells.
 */
#include "clsTABELLE.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "NumberFormat.h"
#include "RuntimeError.h"
#include "SymbolShapes.h"
#include "clsGRAFIK.h"

#include <cmath>

namespace {
const QString SymbolFormat = QStringLiteral("SYMBOL");
const QString TypedFormat = QStringLiteral("TEXT");
const QString Dash = QStringLiteral("-");
// Built once: every cell's text is drawn under this title.
const QString CellTextTitle = QStringLiteral("Sub TEXT, Klassenmodul clsGRAFIK");
// Mean, deviation and coefficient.
constexpr int StatisticsRows = 3;

// Reads a per-column setting list that may be shorter than the table: an index past the end gives
// T(), which is 0 or an empty string, so unset columns get no rule, left alignment, the empty
// format and no statistics.
template <typename T>
T entry(const QList<T>& list, int index)
{
    return index < list.size() ? list[index] : T();
}
}

void clsTABELLE::setEOBJEKT(DrawingSurface* surface)
{
    m_surface = surface;
    // Measured only here; a later change of the surface's scale is not seen by the line settings
    // until setEOBJEKT is called again.
    m_pixelsPerUnitX = surface->pixelsPerUnitX();
    SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
}

void clsTABELLE::setELSB(const QList<float>& widths)
{
    // Resizing the dependent lists keeps them in step with the widths but wipes earlier rule,
    // merge and statistics settings, so ELSB must be set before ELGIT, ELGITLEER and ELMW.
    m_elsb = widths;
    m_elgit = QList<int>(widths.size(), 0);
    m_elmw = QList<int>(widths.size(), 0);
    m_elgitleer = QList<int>(std::max<qsizetype>(widths.size() - 1, 0), 0);
}

void clsTABELLE::LINIENEINSTELLUNGEN(short style, float& width, std::int32_t& colour)
{
    ErrorHandler handler("Linieneinstellungen", "VB-Fehler ");
    handler.step([&] { clsGRAFIK::applyLineSettings(DrawingSurface::bound(m_surface), m_pixelsPerUnitX, style, width, colour); });
}

void clsTABELLE::SCHRIFTEINSTELLUNGEN(const QString& name, short size, bool bold, bool underline, bool italic,
                                      std::int32_t colour)
{
    ErrorHandler handler("Schrifteinstellungen", "VB-Fehler:");
    handler.step([&] { m_fonts.apply(DrawingSurface::bound(m_surface), name, size, bold, underline, italic, colour); });
}

double clsTABELLE::blockHeight(int rows) const
{
    // A block is the inner space m_erz above and below, one pitch m_ezh·m_eza between each pair of
    // baselines, and one full row height for the last row. Example: erz 1.5, ezh 4, eza 1.25 and
    // three rows give 3 + 2·5 + 4 = 17.
    return 2 * m_erz + (rows - 1) * m_ezh * m_eza + m_ezh;
}

double clsTABELLE::columnLeft(int column) const
{
    // Sums the widths before the column; passing the column count gives the right edge of the last
    // column. Example: x0 5 and widths 20, 30 give columnLeft(2) = 55.
    double x = m_x0;
    for (int i = 0; i < column; ++i)
        x += m_elsb[i];
    return x;
}

void clsTABELLE::TABELLE(TableCells& X, short position)
{
    ErrorHandler handler("Tabelle", ErrorHandler::German);
    int columns = 0;
    const bool prepared = handler.step([&] {
        const QString name = DrawingSurface::bound(m_surface).name();
        // Without widths only a message is shown; the check after the step then ends the call.
        if (m_elsb.isEmpty()) {
            DialogService::instance().msgBox(
                "Angabe der Spaltenbreiten in Objekt " + name + " fehlt !",
                Msg::OkOnly | Msg::Exclamation, "Tabelle");
            return;
        }
        m_x0 = m_exdl + m_erl;
        m_y0 = m_eydo + m_ero;
        // Only as many columns as both the widths and the cells provide are drawn.
        columns = std::min(int(m_elsb.size()), X.columns());
        m_totalWidth = columnLeft(columns) - m_x0;
        // A row height of 0 or less is measured from "X" in the current font and stored, so later
        // calls reuse it.
        if (m_ezh <= 0)
            m_ezh = float(m_surface->textHeight("X"));
    }) != ErrorHandler::Cancelled;
    // A step that failed without being cancelled still lets drawing go on, so the surface and the
    // widths are tested again here.
    if (!prepared || !m_surface || m_elsb.isEmpty())
        return;

    switch (position) {
    case 0:
        handler.step([&] { header(X, columns); });
        break;
    case 1:
        // The body gets the handler itself because it runs several steps and must stop at the
        // first cancel.
        body(X, columns, handler);
        break;
    case 2:
        handler.step([&] { statistics(X, columns); });
        break;
    default:
        break;
    }
}

void clsTABELLE::frame(double top, double height)
{
    m_surface->box(m_x0, top, m_x0 + m_totalWidth, top + height);
    // Second frame 0.5 outside the first on every side, giving the double border.
    m_surface->box(m_x0 - 0.5, top - 0.5, m_x0 + m_totalWidth + 0.5, top + height + 0.5);
}

void clsTABELLE::boundaryLine(int boundary, double x, double top, double length)
{
    // Any kind of 1 or more draws one rule; only kind 2 adds a second rule 0.5 to the right of the
    // first.
    const int kind = entry(m_elgit, boundary);
    if (kind >= 1)
        m_surface->line(x, top, x, top + length);
    if (kind == 2)
        m_surface->line(x + 0.5, top, x + 0.5, top + length);
}

void clsTABELLE::columnLines(int columns, double top, double height)
{
    // Rules go only between columns: boundary i lies at the left edge of column i+1, and the frame
    // draws the outer edges.
    for (int i = 0; i + 1 < columns; ++i)
        boundaryLine(i, columnLeft(i + 1), top, height);
}

void clsTABELLE::header(const TableCells& X, int columns)
{
    const int rows = X.rows();
    m_headerHeight = blockHeight(rows);
    frame(m_y0, m_headerHeight);
    for (int i = 0; i + 1 < columns; ++i) {
        // With merged = 2 the rule after column i starts below the first two header rows, at 2·ezh
        // + erz + 1 from the top; merged ≥ rows leaves that rule out entirely.
        const int merged = entry(m_elgitleer, i);
        if (merged == 0) {
            boundaryLine(i, columnLeft(i + 1), m_y0, m_headerHeight);
        } else if (merged < rows) {
            const double cut = merged * m_ezh + m_erz + 1;
            boundaryLine(i, columnLeft(i + 1), m_y0 + cut, m_headerHeight - cut);
        }
    }
    for (int r = 0; r < rows; ++r) {
        const double y = m_y0 + m_erz + m_ezh + r * m_ezh * m_eza;
        for (int start = 0; start < columns;) {
            int last = start;
            // Columns are joined to the right while the rule after them is left out in this row;
            // only the text of the run's first column is drawn, centred over the whole run.
            while (last + 1 < columns && entry(m_elgitleer, last) > r)
                ++last;
            const double middle = (columnLeft(start) + columnLeft(last + 1)) / 2;
            ZELLTEXT(middle, y - 1.5, X(start, r), 1, 1);
            start = last + 1;
        }
    }
}

int clsTABELLE::fittingRows(int rows, double start, double limit) const
{
    double running = start;
    for (int r = 0; r < rows; ++r) {
        // The test comes before the step, so a baseline equal to the limit still counts. Example:
        // start 10, pitch 5, limit 22: baselines 10, 15 and 20 fit and 25 does not, giving 3.
        if (running > limit)
            return r;
        running += m_ezh * m_eza;
    }
    return rows;
}

void clsTABELLE::scrolledRows(int rows, int fitting)
{
    const int hidden = rows - fitting;
    const int range = m_bar->maximum() - m_bar->minimum();
    // The bar position becomes a share of its range, rounded to three decimals; a zero range gives
    // share 0. Example: range 0..10000, value 2500, 40 rows with 10 fitting: 30 hidden, so the
    // first row is 8 and the last is 17.
    const double share = range == 0 ? 0 : std::nearbyint(double(m_bar->value()) / range * 1000) / 1000;
    m_eez = short(std::max(0.0, std::nearbyint(share * hidden)));
    m_elz = short(std::min(m_eez + fitting - 1, rows - 1));
}

double clsTABELLE::statisticsRoom() const
{
    // Any column flagged 1 reserves a three-row block plus the 1 unit gap that the statistics call
    // leaves above it.
    return m_elmw.contains(1) ? blockHeight(StatisticsRows) + 1 : 0;
}

void clsTABELLE::placeScrollBar()
{
    const double ppuX = m_surface->pixelsPerUnitX();
    const double ppuY = m_surface->pixelsPerUnitY();
    const double top = m_ero + m_headerHeight + 0.5;
    // The bar sits 1.5 right of the table, just below the header, 5 units wide; unit values are
    // turned into pixels with the surface's origin and pixels per unit.
    const double left = m_erl + m_totalWidth + 1.5;
    const double height = m_surface->scaleHeight() - m_eru - 0.5 - top - statisticsRoom();
    m_bar->setGeometry(int(std::lround((left - m_surface->scaleLeft()) * ppuX)),
                       int(std::lround((top - m_surface->scaleTop()) * ppuY)), int(std::lround(5 * ppuX)),
                       int(std::lround(height * ppuY)));
    m_bar->setRange(0, 10000);
    m_bar->setPageStep(2000);
    m_bar->setSingleStep(300);
    m_bar->show();
}

void clsTABELLE::chooseRows(int rows)
{
    m_eez = 0;
    m_elz = short(rows - 1);
    m_bodyHeight = blockHeight(rows);
    // Printing without a bar: the range from setPrintedRows replaces all rows, with the first row
    // clamped to the row count and the last to the final row; the default last of −1 keeps every
    // row.
    if (!m_bar && m_surface->isPrinter() && m_printedLast >= m_printedFirst) {
        m_eez = std::min<short>(m_printedFirst, short(rows));
        m_elz = std::min<short>(m_printedLast, short(rows - 1));
        m_bodyHeight = blockHeight(m_elz - m_eez + 1);
    }
    if (!m_bar)
        return;
    const double screenStart = m_ero + m_headerHeight + m_erz + m_ezh;
    const double screenLimit = m_surface->scaleHeight() - m_eru - statisticsRoom();
    // On the printer, a shown bar selects the rows that fit 90 % of its height at its current
    // position, so the print shows what the screen shows; with a hidden bar every row stays.
    if (m_surface->isPrinter()) {
        if (!m_bar->isHidden()) {
            // The printed body shows the rows the screen shows.
            const double barHeight = m_bar->heightMm();
            scrolledRows(rows, fittingRows(rows, m_erz * 2 + m_ezh, 0.9 * barHeight));
        }
        m_bodyHeight = blockHeight(m_elz - m_eez + 1);
    } else if (m_bar->value() == 0) {
        if (m_surface->scaleHeight() > m_bodyHeight + m_headerHeight + m_ero + m_eru + statisticsRoom()) {
            m_bar->hide();
        } else {
            placeScrollBar();
            m_elz = short(fittingRows(rows, screenStart, screenLimit) - 1);
            m_bodyHeight = blockHeight(m_elz + 1);
        }
    } else {
        // Scrolled: the same number of fitting rows, moved by the bar position.
        const int fitting = fittingRows(rows, screenStart, screenLimit);
        scrolledRows(rows, fitting);
        m_bodyHeight = blockHeight(fitting);
    }
}

void clsTABELLE::body(const TableCells& X, int columns, ErrorHandler& handler)
{
    // Statistics of other cells never reach the statistics block, even when
    // the body is left before they are computed.
    if (!statisticsFit(X, columns))
        m_statistics = BodyStatistics();
    const int rows = X.rows();
    if (handler.step([&] { chooseRows(rows); }) == ErrorHandler::Cancelled)
        return;
    // Starting 0.5 below the header puts the body's inner frame line on the header's outer one.
    const double top = m_y0 + m_headerHeight + 0.5;
    if (handler.step([&] {
            m_surface->box(m_x0, top, m_x0 + m_totalWidth, top + m_bodyHeight);
            m_surface->box(m_x0 - 0.5, top - 0.5, m_x0 + m_totalWidth + 0.5, top + m_bodyHeight + 0.5);
            columnLines(columns, top, m_bodyHeight);
        }) == ErrorHandler::Cancelled)
        return;
    bool carryOn = true;
    if (handler.step([&] {
            carryOn = drawRows(X, columns, m_eez, m_elz, m_y0 + m_headerHeight + m_erz + m_ezh, &handler);
        }) == ErrorHandler::Cancelled || !carryOn)
        return;
    // Reached only when every visible row was drawn without cancel; the statistics still cover all
    // rows, not only those shown.
    computeStatistics(X, columns, handler);
}

bool clsTABELLE::statisticsFit(const TableCells& X, int columns) const
{
    // Reuse needs the same cells, the same ELMW flags and one result per drawn column.
    return m_statistics.cells.sharesCellsWith(X) && m_statistics.columns == m_elmw
           && m_statistics.mean.size() == columns;
}

void clsTABELLE::computeStatistics(const TableCells& X, int columns, ErrorHandler& handler)
{
    if (statisticsFit(X, columns))
        return;
    BodyStatistics computed{X, m_elmw, {}, {}, {}};
    // Every result starts as a dash, so unflagged columns and columns with a non-numeric cell show
    // "-".
    computed.mean = computed.deviation = computed.coefficient = QList<Value>(columns, Value(Dash));
    for (int i = 0; i < columns; ++i) {
        if (entry(m_elmw, i) != 1)
            continue;
        QList<double> values;
        values.reserve(X.rows());
        bool numeric = true;
        // A cell counts when it is a number or a text NumberFormat reads as one; the first cell
        // that is neither ends the loop and the column is skipped.
        for (int r = 0; r < X.rows() && numeric; ++r) {
            const Value& value = X(i, r);
            double number = 0;
            if (value.isNumeric())
                number = value.toDouble();
            else
                numeric = NumberFormat::toNumber(value, number);
            values << number;
        }
        // No rows also leaves the column at "-".
        if (!numeric || values.isEmpty())
            continue;
        if (handler.step([&] {
                STATISTIK(values, computed.mean[i], computed.deviation[i], computed.coefficient[i]);
            }) == ErrorHandler::Cancelled) {
            // Cancelled: shown as far as computed, gone over again next time.
            computed.cells = TableCells();
            break;
        }
    }
    m_statistics = computed;
}

void clsTABELLE::STATISTIK(const QList<double>& values, Value& mean, Value& deviation, Value& coefficient)
{
    // Welford's running mean and sum of squared differences: close values
    // (250.1, 250.3, 250.2) keep their spread, equal values give exactly 0.
    double average = 0;
    double squares = 0;
    int k = 0;
    for (const double x : values) {
        ++k;
        const double difference = x - average;
        average += difference / k;
        squares += difference * (x - average);
    }
    // Fewer than two values, or no spread, give 0 instead of dividing by k − 1. Example: 2, 4, 6
    // give mean 4, squares 8, deviation 2 and coefficient 0.5.
    const double sigma = squares > 0 && k > 1 ? std::sqrt(squares / (k - 1)) : 0.0;
    mean = float(average);
    deviation = float(sigma);
    // Mean and deviation are already handed out when a zero mean throws: Overflow when both are
    // zero, else DivisionByZero, and in both cases the coefficient keeps its previous value.
    if (average == 0) {
        if (sigma == 0)
            throw RuntimeError(RuntimeError::Overflow);
        throw RuntimeError(RuntimeError::DivisionByZero);
    }
    coefficient = float(sigma / average);
}

void clsTABELLE::statistics(TableCells& X, int columns)
{
    const BodyStatistics& s = m_statistics;
    for (int i = 0; i < columns && i < s.mean.size(); ++i) {
        if (entry(m_elmw, i) != 1)
            continue;
        // The kept results overwrite rows 0 to 2 of each statistics column of X; the other columns
        // keep the caller's cells.
        const Value* results[] = {&s.mean[i], &s.deviation[i], &s.coefficient[i]};
        for (int r = 0; r < StatisticsRows && r < X.rows(); ++r)
            X(i, r) = *results[r];
    }
    // The block starts 1 below the body frame, and its height follows X's own row count.
    const double top = m_y0 + m_headerHeight + m_bodyHeight + 1;
    const double height = blockHeight(X.rows());
    m_surface->box(m_x0, top, m_x0 + m_totalWidth, top + height);
    m_surface->box(m_x0 - 0.5, top - 0.5, m_x0 + m_totalWidth + 0.5, top + height + 0.5);
    columnLines(columns, top, height);
    // No handler here, so symbol cells in the statistics block are left blank.
    drawRows(X, columns, 0, X.rows() - 1, m_y0 + m_headerHeight + m_bodyHeight + m_erz + m_ezh, nullptr);
}

bool clsTABELLE::drawRows(const TableCells& X, int columns, int first, int last, double y, ErrorHandler* symbols)
{
    // Rows first to last inclusive, one pitch apart from baseline y.
    for (int r = first; r <= last; ++r) {
        for (int i = 0; i < columns; ++i)
            if (!cell(X(i, r), i, columnLeft(i), y, symbols))
                return false;
        y += m_ezh * m_eza;
    }
    return true;
}

bool clsTABELLE::cell(const Value& value, int column, double x, double y, ErrorHandler* symbols)
{
    const double width = m_elsb[column];
    const QString format = entry(m_elformat, column);
    // Symbol cells are centred in the column, half a row height above the baseline; without a
    // handler they are skipped and drawing goes on.
    if (format == SymbolFormat)
        return !symbols
            || symbols->step([&] { ZELLSYMBOL(x + width / 2, y - m_ezh / 2, value); }) != ErrorHandler::Cancelled;
    const bool typed = format == TypedFormat;
    // TEXT columns are formatted with an empty format and drawn without reading markup.
    const QString text = NumberFormat::format(value, typed ? QString() : format);
    switch (entry(m_ela, column)) {
    case 0:
        ZELLTEXT(x + 1.5, y - 1, text, 0, 1, typed);
        break;
    case 1:
        ZELLTEXT(x + width / 2, y - 1, text, 1, 1, typed);
        break;
    case 2:
        ZELLTEXT(x + width - 1.5, y - 1, text, 2, 1, typed);
        break;
    case 3: {
        // The decimal points of all rows line up a little left of the middle,
        // the more so the more decimals the format has.
        const QString separator = Value::decimalSeparator();
        const qsizetype point = text.indexOf(separator);
        // w is the width of the text up to and including the separator, so the separator ends at
        // the middle less s. Example: width 20 and format "0.000": s = 8.5·(2.5 − 2)/5 = 0.85;
        // with "0.00", s is 0.
        const double w = point < 0 ? 0 : m_surface->textWidth(text.left(point + separator.size()));
        const double length = format.size();
        const double formatPoint = format.indexOf('.') + 1;
        const double s = length == 0 ? 0 : (width / 2 - 1.5) * (length / 2 - formatPoint) / length;
        ZELLTEXT(x + width / 2 - w - s, y - 1, text, 0, 1);
        break;
    }
    default:
        break;
    }
    return true;
}

void clsTABELLE::ZELLTEXT(double x, double y, const Value& text, int halign, int valign, bool typed)
{
    ErrorHandler handler(CellTextTitle, ErrorHandler::German);
    handler.step([&] {
        if (typed)
            m_drawer.drawTyped(*m_surface, m_fonts, x, y, text.toText(), halign, valign);
        else
            m_drawer.draw(*m_surface, m_fonts, x, y, text.toText(), halign, valign);
    });
}

void clsTABELLE::ZELLSYMBOL(double x, double y, const Value& value)
{
    static const std::int32_t colours[] = {
        DrawingSurface::RGB(0, 0, 255),   DrawingSurface::RGB(0, 255, 0),   DrawingSurface::RGB(0, 255, 255),
        DrawingSurface::RGB(255, 0, 0),   DrawingSurface::RGB(255, 0, 255), DrawingSurface::RGB(0, 180, 0),
        DrawingSurface::RGB(0, 0, 180),   DrawingSurface::RGB(0, 0, 0)};
    const int number = value.toInteger();
    // Only symbol numbers 0 to 7 have a colour; any other number draws nothing.
    if (number < 0 || number > 7)
        return;
    const std::int32_t fore = m_surface->foreColor();
    m_surface->setForeColor(colours[number]);
    // Number 7 is a single point; the others are drawn by SymbolShapes.
    if (number == 7)
        m_surface->pset(x, y);
    else
        SymbolShapes::draw(*m_surface, number, x, y);
    // Restores the fore colour so later rules and text keep theirs.
    m_surface->setForeColor(fore);
}
