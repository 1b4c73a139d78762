/*
 * Drives an editable grid with a floating line edit, a combo box and a header picture bound to it.
 * setEFLX binds the grid, and setELSB sets the column count and resets every per-column array
 * (captions, tooltips, types, alignments, formats, list items), so the other per-column setters
 * must follow it. Typing or double-clicking opens the editor matching the column type over the
 * current cell. EINFUEGEN(0) or Enter writes the formatted text back and emits cellsEdited. Row
 * insertion and removal emit rowsEdited, and copy and paste go through the clipboard as tab- and
 * line-separated text. Each public operation runs inside guarded, so errors go to an ErrorHandler
 * instead of the caller.
 */
#include "clsFLX.h"

#include "ErrorHandler.h"
#include "MarkupDrawer.h"
#include "NumberFormat.h"
#include "PictureSurface.h"
#include "QtGridWidget.h"
#include "RuntimeError.h"
#include "Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>
#include <cmath>

namespace {
// Runs an operation under its own error handler: OK goes on with what
// follows the operation, Cancel leaves it; either way it has ended.
void guarded(const QString& title, const std::function<void()>& body, const QString& prefix = ErrorHandler::German)
{
    ErrorHandler(title, prefix).step(body);
}

// Code 0 aligns left, 1 centres and 2 aligns right. Any other code keeps the column's current
// alignment. setELSB sets every column to 2.
Qt::Alignment alignmentOf(int code, Qt::Alignment unchanged)
{
    switch (code) {
    case 0: return Qt::AlignLeft | Qt::AlignVCenter;
    case 1: return Qt::AlignCenter;
    case 2: return Qt::AlignRight | Qt::AlignVCenter;
    default: return unchanged;
    }
}

bool readsAsNumber(const QString& text)
{
    double number = 0;
    return NumberFormat::toNumber(Value(text), number);
}

// A pasted cell keeps what can be shown: control characters (a binary
// clipboard's bytes, say) are dropped.
QString printable(QStringView cell)
{
    // Fast path: a cell of printable ASCII only (0x20 to 0x7E) is returned unchanged. Otherwise
    // non-characters and control characters are dropped one by one, while letters such as umlauts
    // are kept.
    const auto shown = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; };
    if (std::all_of(cell.begin(), cell.end(), shown))
        return cell.toString();
    QString text;
    text.reserve(cell.size());
    for (const QChar c : cell)
        if (!c.isNonCharacter() && c.category() != QChar::Other_Control)
            text += c;
    return text;
}
}

clsFLX::clsFLX(QObject* parent)
    : QObject(parent)
{
}

clsFLX::~clsFLX() = default;

// Extra entries are allowed and ignored. Fewer entries than columns throw SubscriptOutOfRange, and
// no grid throws ObjectNotSet.
void clsFLX::checkColumns(qsizetype entries) const
{
    if (!m_grid)
        throw RuntimeError(RuntimeError::ObjectNotSet);
    if (entries < m_grid->Cols())
        throw RuntimeError(RuntimeError::SubscriptOutOfRange);
}

// ---------------------------------------------------------------- binding

void clsFLX::setEFLX(QtGridWidget* grid)
{
    guarded("MSFlexGrid / FLX", [&] {
        // Connections to a previously bound grid are dropped first, so only the new grid drives
        // this editor.
        for (const auto& connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        m_grid = grid;
        if (!grid)
            return;
        // Signal mapping: a typed character or a double click (code 0) opens an editor, a grid
        // click commits, copy and paste use code -1, and scrolling commits before redrawing the
        // captions.
        m_connections = {
            connect(grid, &QtGridWidget::characterTyped, this, [this](int code) { BEARBEITEN(code); }),
            connect(grid, &QtGridWidget::gridDoubleClicked, this, [this] { BEARBEITEN(0); }),
            connect(grid, &QtGridWidget::copyRequested, this, [this] { BEARBEITEN(-1); }),
            connect(grid, &QtGridWidget::gridClicked, this, [this] { EINFUEGEN(0); }),
            connect(grid, &QtGridWidget::pasteRequested, this, [this] { EINFUEGEN(-1); }),
            connect(grid, &QtGridWidget::scrolled, this, [this] {
                EINFUEGEN(0);
                BESCHRIFTEN();
            }),
            connect(grid, &QtGridWidget::geometryChanged, this, &clsFLX::redrawHeaderSoon),
            connect(grid, &QtGridWidget::mouseMoved, this,
                    [this](int x) { TOOLTIP(float(Twips::fromPixelsX(x, m_grid))); }),
        };
        grid->installEventFilter(this);
        // A fresh grid has exactly one data row below its fixed rows.
        grid->setRows(grid->FixedRows() + 1);
        // Each column starts at 15 mm. Through setELSB this also sets every other per-column array
        // to its default.
        setELSB(std::vector<double>(std::size_t(grid->Cols()), 15.0));
    });
}

void clsFLX::setETXT(QLineEdit* editor)
{
    guarded("MSFlexGrid / TXT", [&] {
        m_txt = editor;
        if (!editor)
            return;
        editor->setFrame(true);
        editor->clear();
        editor->hide();
        editor->installEventFilter(this);
    });
}

void clsFLX::setECBO(QComboBox* editor)
{
    guarded("MSFlexGrid / CBO", [&] {
        m_cbo = editor;
        if (!editor)
            return;
        editor->setEditable(true);
        // NoInsert keeps typed text out of the item list, so the list stays as setELCBO set it.
        editor->setInsertPolicy(QComboBox::NoInsert);
        // The list offers; what is typed stays as typed ("S0" is no "S01").
        editor->setCompleter(nullptr);
        editor->setEditText(QString());
        editor->hide();
        editor->installEventFilter(this);
        editor->lineEdit()->installEventFilter(this);
    });
}

// The picture lies over the header row inside the grid, so it moves with it.
void clsFLX::setEPIC(PictureSurface* picture)
{
    guarded("MSFlexGrid / PIC", [&] {
        m_pic = picture;
        // Without a bound grid the picture is only stored, not placed, so setEPIC must follow
        // setEFLX.
        if (!picture || !m_grid)
            return;
        picture->setParent(m_grid);
        // Offsetting by the frame width puts the picture just inside the grid's border, over the
        // header row.
        picture->move(m_grid->frameWidth(), m_grid->frameWidth());
        picture->setScaleMode(DrawingSurface::Twip);
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
        picture->show();
        picture->raise();
    });
}

// ---------------------------------------------------------------- per-column arrays

void clsFLX::setELSB(const std::vector<double>& widthsMm)
{
    guarded("MSFlexGrid / LSB", [&] {
        if (!m_grid)
            throw RuntimeError(RuntimeError::ObjectNotSet);
        m_elsb = widthsMm;
        // The column count is the number of widths. Millimetres become twips by PerMillimetre,
        // rounded to whole twips.
        const int cols = int(widthsMm.size());
        m_grid->setCols(cols);
        for (int c = 0; c < cols; ++c)
            m_grid->setColWidth(c, int(std::lround(Twips::PerMillimetre * widthsMm[std::size_t(c)])));
        m_elst1.clear();
        m_elsttt.clear();
        // Default captions and tooltips are numbered from 1: with three columns the captions are
        // I1, I2, I3 and the tooltips SpaltenNr.1 to SpaltenNr.3.
        for (int c = 0; c < cols; ++c) {
            m_elst1 << "I" + QString::number(c + 1);
            m_elsttt << "SpaltenNr." + QString::number(c + 1);
        }
        m_elstyp.assign(std::size_t(cols), ValueColumn);
        m_ela.assign(std::size_t(cols), 2);
        m_elformat = QStringList(cols, QString());
        m_elcbo.assign(std::size_t(cols), QStringList());
        // The defaults are pushed through their setters so that the header row, the fixed columns
        // and the alignments match the arrays.
        setELST1(m_elst1);
        setELSTYP(m_elstyp);
        setELA(m_ela);
        m_eboh = true;
        SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0);
    });
}

void clsFLX::setELST1(const QStringList& captions)
{
    guarded("MSFlexGrid / LST1", [&] {
        checkColumns(captions.size());
        m_elst1 = captions;
        // Captions are also written into row 0 of the grid, beside being drawn on the picture.
        for (int c = 0; c < m_grid->Cols(); ++c)
            m_grid->setTextMatrix(0, c, captions[c]);
    });
}

void clsFLX::setELST2(const QStringList& units)
{
    guarded("MSFlexGrid / LST2", [&] {
        m_elst2 = units;
        // Units are not checked against the column count. A missing unit draws as empty text
        // because BESCHRIFTEN uses value(). The doubled header height only follows when
        // SCHRIFTEINSTELLUNGEN runs again.
        m_elst2Set = true;
    });
}

void clsFLX::setELSTTT(const QStringList& tooltips)
{
    guarded("MSFlexGrid / LSTTT", [&] {
        checkColumns(tooltips.size());
        m_elsttt = tooltips;
    });
}

void clsFLX::setELSTYP(const std::vector<int>& types)
{
    guarded("LSTYP - FlexGrid", [&] {
        checkColumns(qsizetype(types.size()));
        m_elstyp = types;
        m_indexCol = -1;
        // If several columns are typed IndexColumn, the last one found becomes the index column.
        // Any index column makes one fixed column.
        for (int c = 0; c < m_grid->Cols(); ++c)
            if (types[std::size_t(c)] == IndexColumn)
                m_indexCol = c;
        m_grid->setFixedCols(m_indexCol >= 0 ? 1 : 0);
        NUMMERIEREN();
    });
}

void clsFLX::setELCBO(int col, const QStringList& items)
{
    guarded("MSFlexGrid / LCBO", [&] {
        // The bound is m_elcbo's size, which setELSB sets. Before setELSB every column is out of
        // range.
        if (col < 0 || col >= int(m_elcbo.size()))
            throw RuntimeError(RuntimeError::SubscriptOutOfRange);
        m_elcbo[std::size_t(col)] = items;
    });
}

void clsFLX::setELFORMAT(const QStringList& formats)
{
    guarded("MSFlexGrid / LFORMAT", [&] {
        checkColumns(formats.size());
        m_elformat = formats;
    });
}

void clsFLX::setELA(const std::vector<int>& alignments)
{
    guarded("MSFlexGrid / LA ", [&] {
        checkColumns(qsizetype(alignments.size()));
        m_ela = alignments;
        for (int c = 0; c < m_grid->Cols(); ++c)
            m_grid->setColAlignment(c, alignmentOf(alignments[std::size_t(c)], m_grid->ColAlignment(c)));
    });
}

void clsFLX::setEBOH(bool on)
{
    guarded("MSFlexGrid / EBOH", [&] { m_eboh = on; });
}

// ---------------------------------------------------------------- layout

void clsFLX::NUMMERIEREN()
{
    if (!m_grid || m_indexCol < 0)
        return;
    GridUpdate update(*m_grid);
    // Data rows are numbered from 0. With one fixed row and four rows in all, the index column
    // reads 0, 1, 2.
    for (int r = m_grid->FixedRows(); r < m_grid->Rows(); ++r)
        m_grid->setTextMatrix(r, m_indexCol, QString::number(r - m_grid->FixedRows()));
}

void clsFLX::SCHRIFTEINSTELLUNGEN(const QString& name, int size, bool bold, bool underline, bool italic,
                                  std::int32_t colour)
{
    guarded("MSFlexGrid / Schrifteinstellungen", [&] {
        if (!m_grid)
            throw RuntimeError(RuntimeError::ObjectNotSet);
        // An empty name means Arial and a size below 1 means 11 points. A colour below 1 becomes
        // 0.
        QFont font(name.isEmpty() ? QStringLiteral("Arial") : name);
        font.setPointSize(size < 1 ? 11 : size);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        m_grid->setGridFont(font);
        QPalette palette = m_grid->palette();
        palette.setColor(QPalette::Text, DrawingSurface::color(colour < 1 ? 0 : colour));
        m_grid->setPalette(palette);

        const int rowHeight = m_grid->RowHeight(m_grid->Row());
        // The header is one row high, or two when units were set, so the second caption line has
        // room.
        m_grid->setHeaderHeight(m_elst2Set ? 2 * rowHeight : rowHeight);
        // Both editors take the grid's font and text colour, so an opened editor looks like the
        // cell under it.
        for (QWidget* editor : {static_cast<QWidget*>(m_txt.data()), static_cast<QWidget*>(m_cbo.data())}) {
            if (!editor)
                continue;
            editor->setFont(font);
            QPalette editorPalette = editor->palette();
            editorPalette.setColor(QPalette::Text, palette.color(QPalette::Text));
            editor->setPalette(editorPalette);
        }

        SurfaceFont headerFont;
        headerFont.name = font.family();
        headerFont.size = font.pointSizeF();
        headerFont.setBold(bold);
        headerFont.italic = italic;
        headerFont.underline = underline;
        // The header fonts built here are the ones BESCHRIFTEN draws the captions with.
        m_headerFonts.build(headerFont);
    }, "VB-Fehler:");
}

// The captions are centred on the columns as they are shown; the picture
// ends with the last column in view.
void clsFLX::BESCHRIFTEN()
{
    if (!m_pic || !m_grid || m_elst1.isEmpty())
        return;
    QtGridWidget& grid = *m_grid;
    const int left = grid.frameWidth();
    // The picture's right edge is the farthest right of the visible columns, clipped to the
    // columns area. With no visible column the width falls to 1 pixel.
    int right = left;
    for (int c = 0; c < grid.Cols(); ++c)
        if (grid.ColIsVisible(c))
            right = std::max(right, grid.colLeft(c) + grid.colPixels(c));
    right = std::min(right, grid.columnsAreaRight());
    const int height = Twips::toPixelsY(grid.RowHeight(0), &grid);
    m_pic->setGeometry(left, left, std::max(1, right - left), std::max(1, height));
    m_pic->raise();
    m_pic->setBackColor(grid.BackColorFixed());
    m_pic->setScaleMode(DrawingSurface::Twip);
    m_pic->setFont(m_headerFonts.slot(MarkupFonts::Plain));
    const double rowHeight = grid.RowHeight(0);
    for (int c = 0; c < grid.Cols(); ++c) {
        if (!grid.ColIsVisible(c))
            continue;
        // The centre is in twips: the column's pixel offset from the frame converted to twips,
        // plus half its width, which is already in twips.
        const double centre = Twips::fromPixelsX(grid.colLeft(c) - left, &grid) + grid.ColWidth(c) / 2.0;
        drawCaption(m_elst1.value(c), centre, 0);
        if (m_elst2Set)
            drawCaption(m_elst2.value(c), centre, rowHeight / 2);
    }
    setELA(m_ela);
}

// The grid lays itself out after the form configured it and whenever it is
// resized: the captions follow once the layout has settled.
void clsFLX::redrawHeaderSoon()
{
    // Several geometry changes before the event loop runs produce only one redraw. The flag is
    // cleared before drawing, so a change during the redraw queues another.
    if (m_headerPending)
        return;
    m_headerPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_headerPending = false;
            BESCHRIFTEN();
        },
        Qt::QueuedConnection);
}

void clsFLX::drawCaption(const QString& caption, double x, double y)
{
    guarded("MSFlexGrid / Text", [&] {
        MarkupDrawer drawer(MarkupDrawer::Style{0.0, false});
        drawer.draw(*m_pic, m_headerFonts, x, y, caption, 1, 0);
    });
}

QString clsFLX::formatted(const QString& text, int col) const
{
    const QString pattern = m_elformat.value(col);
    // An empty format pattern keeps the text as typed.
    return pattern.isEmpty() ? text : NumberFormat::format(Value(text), pattern);
}

void clsFLX::AKTUALISIEREN()
{
    guarded("MSFlexGrid / Aktulisieren", [&] {
        if (!m_grid)
            return;
        GridUpdate update(*m_grid);
        NUMMERIEREN();
        for (int c = 0; c < m_grid->Cols(); ++c) {
            // Only columns with a format are reformatted, and empty cells stay empty.
            if (m_elformat.value(c).isEmpty())
                continue;
            for (int r = m_grid->FixedRows(); r < m_grid->Rows(); ++r) {
                const QString text = m_grid->TextMatrix(r, c);
                if (!text.isEmpty())
                    m_grid->setTextMatrix(r, c, formatted(text, c));
            }
        }
    });
}

// ---------------------------------------------------------------- editing

void clsFLX::BEARBEITEN(int code, float)
{
    guarded("MSFlexGrid / Bearbeiten", [&] {
        if (!m_grid)
            return;
        // Code 0 or a printable character tries both editors. Each returns early unless the column
        // type fits, so at most one opens. Codes 1 to 32 other than 13, space included, do
        // nothing.
        if (code == 0 || code > 32) {
            openTextEditor(code);
            openListEditor(code);
        } else if (code == 13) {
            appendRow();
        } else if (code == -1) {
            copy();
        }
    });
}

void clsFLX::EINFUEGEN(int code)
{
    guarded("MSFlexGrid / Einfügen", [&] {
        if (!m_grid)
            return;
        // Any other code, such as the typed characters eventFilter passes in, leaves everything as
        // it is.
        if (code == 0 || code == 13)
            commit();
        else if (code == -1)
            paste();
    });
}

bool clsFLX::editing() const
{
    return (m_txt && !m_txt->isHidden()) || (m_cbo && !m_cbo->isHidden());
}

// Moves an editor over the current cell, wherever the editor's parent is.
void clsFLX::placeOver(QWidget& editor, bool withHeight)
{
    const QRect cell = m_grid->cellRect(m_grid->Row(), m_grid->Col());
    // The cell is mapped through global coordinates, so the editor lands over the cell whichever
    // widget is its parent.
    const QPoint topLeft = editor.parentWidget()
                               ? editor.parentWidget()->mapFromGlobal(m_grid->mapToGlobal(cell.topLeft()))
                               : m_grid->mapToGlobal(cell.topLeft());
    // The line edit takes the cell's height. The combo box keeps its own preferred height.
    editor.setGeometry(topLeft.x(), topLeft.y(), cell.width(), withHeight ? cell.height() : editor.sizeHint().height());
}

void clsFLX::openTextEditor(int code)
{
    const int col = m_grid->Col();
    // The text editor serves every column type below ListColumn, and only opens when it is not
    // already open.
    if (!m_txt || !m_txt->isHidden() || m_elstyp.at(std::size_t(col)) >= ListColumn)
        return;
    const QString text = m_grid->TextMatrix(m_grid->Row(), col);
    placeOver(*m_txt, true);
    m_txt->show();
    m_txt->raise();
    m_txt->setFocus();
    // Text that reads as a number is edited right-aligned, other text left-aligned.
    m_txt->setAlignment((readsAsNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // A double click starts with the cell's text fully selected, so typing replaces it. A typed
    // character starts the editor with only that character.
    if (code == 0) {
        m_txt->setText(text);
        m_txt->setCursorPosition(int(text.size()));
        m_txt->cursorBackward(true, int(text.size()));
    } else {
        m_txt->setText(QString(QChar(char16_t(code))));
        m_txt->end(false);
    }
    // The cell is remembered, because commit writes here even after a click has moved the current
    // cell.
    m_eznr = m_grid->Row();
    m_esnr = col;
}

void clsFLX::openListEditor(int code)
{
    const int col = m_grid->Col();
    if (!m_cbo || !m_cbo->isHidden() || m_elstyp.at(std::size_t(col)) != ListColumn)
        return;
    const QString text = m_grid->TextMatrix(m_grid->Row(), col);
    m_cbo->clear();
    m_cbo->addItems(m_elcbo.at(std::size_t(col)));
    placeOver(*m_cbo, false);
    m_cbo->show();
    m_cbo->raise();
    m_cbo->setFocus();
    if (code == 0) {
        m_cbo->setEditText(text);
        m_cbo->lineEdit()->selectAll();
    } else {
        // Unlike the text editor, a typed character is appended to the cell's text: typing 1 on a
        // cell holding S0 gives S01.
        m_cbo->setEditText(text + QChar(char16_t(code)));
        m_cbo->lineEdit()->end(false);
    }
    m_eznr = m_grid->Row();
    m_esnr = col;
}

void clsFLX::appendRow()
{
    QtGridWidget& grid = *m_grid;
    // Enter adds a row only when appending is on and the current cell is the last column of the
    // last row.
    if (!m_eboh || grid.Col() != grid.Cols() - 1 || grid.Row() != grid.Rows() - 1)
        return;
    grid.setRows(grid.Rows() + 1);
    // The new row becomes current at its first editable column, and the view scrolls back to the
    // left.
    grid.setCurrentCell(grid.Rows() - 1, grid.FixedCols());
    grid.setLeftCol(grid.FixedCols());
    NUMMERIEREN();
    emit rowsEdited();
}

void clsFLX::commit()
{
    const int type = m_elstyp.at(std::size_t(m_esnr));
    QString text;
    QWidget* editor = nullptr;
    // The editor is chosen by the column remembered when it opened. If neither fitting editor is
    // visible, nothing is written, so a grid click with no open editor is harmless.
    if (m_txt && !m_txt->isHidden() && type < ListColumn) {
        text = m_txt->text();
        m_txt->clear();
        editor = m_txt;
    } else if (m_cbo && !m_cbo->isHidden() && type == ListColumn) {
        text = m_cbo->currentText();
        m_cbo->setEditText(QString());
        editor = m_cbo;
    } else {
        return;
    }
    const bool changed = write(m_eznr, m_esnr, text);
    editor->hide();
    m_grid->setFocus();
    // cellsEdited reports a single-cell block, and only when the stored text actually changed.
    if (changed)
        emit cellsEdited({{m_eznr, m_esnr, m_eznr, m_esnr}});
}

bool clsFLX::write(int row, int col, QString text)
{
    // Empty text is written as is, clearing the cell. Other text is compared only after
    // formatting, so a value typed in another spelling that formats to the cell's current text
    // reports no change.
    if (!text.isEmpty())
        text = formatted(text, col);
    const bool changed = text != m_grid->TextMatrix(row, col);
    m_grid->setTextMatrix(row, col, text);
    return changed;
}

// Writes a cell from code just as a committed edit would, including the format and the change
// signal. Any open editor is left alone.
void clsFLX::EINTRAGEN(int row, int col, const QString& text)
{
    guarded("MSFlexGrid / Eintragen", [&] {
        if (!m_grid)
            return;
        if (write(row, col, text))
            emit cellsEdited({{row, col, row, col}});
    });
}

// Tabs between the cells of a row, a line end after each row but the last.
void clsFLX::copy()
{
    const Grid::Block block = m_grid->selection();
    QString text;
    // A 2×2 selection holding a, b, c, d copies as "a\tb\nc\td", with no line end after the last
    // row.
    for (int r = block.top; r <= block.bottom; ++r) {
        if (r > block.top)
            text += '\n';
        for (int c = block.left; c <= block.right; ++c) {
            if (c > block.left)
                text += '\t';
            text += m_grid->TextMatrix(r, c);
        }
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void clsFLX::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (text.isEmpty())
        return;
    // What the grid shows is what is stored: a paste into an emptied grid
    // brings it back as "Zeile einfügen" does.
    if (!m_grid->Enabled())
        revive();
    pasteRows(text);
}

// Rows end at "\r\n", "\n" or "\r" (the line end after the last row is no
// row of its own), cells at tabs. A single selected cell takes the block
// over the columns to the grid's right edge and as many rows as it needs;
// a larger selection takes what fits inside it.
void clsFLX::pasteRows(const QString& text)
{
    QtGridWidget& grid = *m_grid;
    const Grid::Block selected = grid.selection();
    Grid::Block block = selected;
    const bool single = selected.top == selected.bottom && selected.left == selected.right;
    // A single selected cell widens the target block to the grid's last column.
    if (single)
        block.right = grid.Cols() - 1;

    // The rows as views into the text; the line end after the last row
    // starts no row of its own.
    const QStringView all(text);
    std::vector<QStringView> rows;
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\n' && all[i] != u'\r')
            continue;
        rows.push_back(all.mid(start, i - start));
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end forms one more row. "1\t2\r\n3\t4\r\n" gives two rows; the
    // final CRLF adds none, while "\n\n" yields an empty row.
    if (start < all.size())
        rows.push_back(all.mid(start));
    if (!single)
        rows.resize(std::min<std::size_t>(rows.size(), std::size_t(block.bottom - block.top + 1)));

    std::vector<Grid::Block> written;
    written.reserve(rows.size());
    {
        GridUpdate update(grid);
        // The grid grows to hold every pasted row, and the index column is renumbered only then.
        const bool appended = block.top + int(rows.size()) > grid.Rows();
        if (appended)
            grid.setRows(block.top + int(rows.size()));
        int r = block.top;
        for (const QStringView row : rows) {
            qsizetype from = 0;
            int c = block.left;
            // An empty row still writes one empty cell. Cells beyond block.right are dropped. With
            // block.left 1, "a\tb" fills columns 1 and 2 and records the block {r,1,r,2}.
            for (; c <= block.right && from <= row.size(); ++c) {
                qsizetype tab = row.indexOf(u'\t', from);
                if (tab < 0)
                    tab = row.size();
                grid.setTextMatrix(r, c, printable(row.mid(from, tab - from)));
                from = tab + 1;
            }
            if (c > block.left)
                written.push_back({r, block.left, r, c - 1});
            ++r;
        }
        if (appended)
            NUMMERIEREN();
    }
    if (!written.empty())
        emit cellsEdited(written);
}

void clsFLX::revive()
{
    // Undoes ZEILEENTFERNEN's emptying: normal background, enabled, renumbered.
    m_grid->setBackColor(Grid::WindowBackground);
    m_grid->setEnabled(true);
    NUMMERIEREN();
}

void clsFLX::ZEILEEINFUEGEN()
{
    guarded("MSFlexGrid / Zeile einfügen", [&] {
        if (!m_grid)
            return;
        QtGridWidget& grid = *m_grid;
        // On a disabled grid, inserting brings back the emptied row instead of adding one.
        if (!grid.Enabled()) {
            revive();
        } else {
            const int row = grid.Row();
            const int col = grid.Col();
            // The new row goes in at the current row and becomes current, keeping the column.
            grid.insertRowAt(row);
            grid.setCurrentCell(row, col);
            NUMMERIEREN();
        }
        emit rowsEdited();
    });
}

void clsFLX::ZEILEENTFERNEN()
{
    guarded("MSFlexGrid / Zeile eintfernen", [&] {
        if (!m_grid)
            return;
        QtGridWidget& grid = *m_grid;
        const int dataRows = grid.Rows() - grid.FixedRows();
        // More than one data row: the current row is removed. The last data row is only cleared
        // and the grid disabled with the fixed background, so the grid never drops to zero data
        // rows.
        if (dataRows > 1) {
            grid.removeRowAt(grid.Row());
            NUMMERIEREN();
        } else if (dataRows == 1) {
            for (int c = 0; c < grid.Cols(); ++c)
                grid.setTextMatrix(grid.FixedRows(), c, QString());
            grid.setBackColor(grid.BackColorFixed());
            grid.setEnabled(false);
        }
        // rowsEdited is emitted even when nothing changed, e.g. with no data rows.
        emit rowsEdited();
    });
}

void clsFLX::TOOLTIP(float x, float)
{
    guarded("MSFlexGrid / ToolTip", [&] {
        if (!m_grid)
            return;
        QString tip;
        double right = 0;
        // x is in twips from the grid's left edge. Visible column widths are summed until they
        // pass x: with columns of 850 twips, x = 1000 picks column 1. Past the last column the
        // tooltip is empty.
        for (int c = 0; c < m_grid->Cols(); ++c) {
            if (!m_grid->ColIsVisible(c))
                continue;
            right += m_grid->ColWidth(c);
            if (right > x) {
                tip = m_elsttt.value(c);
                break;
            }
        }
        m_grid->setToolTip(tip);
        if (m_pic)
            m_pic->setToolTip(tip);
    });
}

// The keypad's decimal key types the chosen separator: on the grid it opens
// the editor with it, in an editor it is inserted at the caret.
bool clsFLX::typeKeypadDecimal(QObject* watched)
{
    if (watched == m_grid) {
        // On the grid, the separator's first character opens the editor as if typed. In an editor
        // the whole separator is inserted at the caret.
        BEARBEITEN(m_keypadDecimal.front().unicode());
        return true;
    }
    QLineEdit* line = watched == m_txt ? m_txt.data() : nullptr;
    if (m_cbo && (watched == m_cbo || watched == m_cbo->lineEdit()))
        line = m_cbo->lineEdit();
    if (!line)
        return false;
    line->insert(m_keypadDecimal);
    return true;
}

// Keys in the editors: Enter commits, Escape does nothing (there is no
// cancel); the mouse over the header picture shows the column's tooltip.
bool clsFLX::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == m_pic) {
        const auto* move = static_cast<QMouseEvent*>(event);
        TOOLTIP(float(Twips::fromPixelsX(int(move->position().x()), m_pic)));
        // Mouse moves over the picture set the tooltip but are still delivered to the picture.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* pressed = static_cast<QKeyEvent*>(event);
    // The keypad check runs before the editor check, so it also covers the grid. An empty
    // separator leaves the key to its widget.
    if ((pressed->modifiers() & Qt::KeypadModifier) && !m_keypadDecimal.isEmpty()
        && (pressed->key() == Qt::Key_Period || pressed->key() == Qt::Key_Comma))
        return typeKeypadDecimal(watched);
    const bool inEditor = watched == m_txt || (m_cbo && (watched == m_cbo || watched == m_cbo->lineEdit()));
    if (!inEditor)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EINFUEGEN(13);
        // Enter is consumed here so the editor does not also act on it after commit has hidden it.
        return true;
    }
    if (key->key() == Qt::Key_Escape)
        return true;
    if (key->text().size() == 1)
        EINFUEGEN(key->text()[0].unicode());
    return false;
}
