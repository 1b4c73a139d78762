/*
 * Implements the page drawing class. The constructor reads the active record's ID from the working
 * copy, and setEOBJEKT binds the surface that line and text calls draw on. Each call of this kind
 * runs as an ErrorHandler step that reports failures under its own name. Text passes through
 * exponentMarkup and is then drawn by the MarkupDrawer with the fonts built by
 * SCHRIFTEINSTELLUNGEN.
 */
#include "clsGRAFIK.h"

#include "Connection.h"
#include "ErrorHandler.h"
#include "Recordset.h"

#include <cmath>

clsGRAFIK::clsGRAFIK(Connection* cnnX)
{
    // Without a connection, EID stays 0.
    if (!cnnX)
        return;
    Recordset rs(*cnnX, "SELECT [ID] FROM [E1] WHERE [AKT]=true");
    // Only the first row is read; with no active record, EID stays 0.
    if (!rs.IsEOF())
        m_eid = rs.Field("ID").toLong();
}

void clsGRAFIK::setEOBJEKT(DrawingSurface* surface)
{
    m_surface = surface;
    // Kept so that line widths given in scale units can be turned into pixels later.
    m_pixelsPerUnitX = surface->pixelsPerUnitX();
    SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
}

void clsGRAFIK::applyLineSettings(DrawingSurface& surface, double pixelsPerUnitX, short style, float& width,
                                  std::int32_t& colour)
{
    // A width of 0 means one pixel; any other width is scale units times pixels per unit, e.g. 0.3
    // units at 10 px per unit gives 3 px. The result is written back to the caller and rounded
    // when set.
    width = width == 0 ? 1 : float(width * pixelsPerUnitX);
    if (colour == 0)
        colour = DrawingSurface::RGB(0, 0, 0);
    surface.setDrawStyle(style);
    surface.setDrawWidth(int(std::lround(width)));
    surface.setForeColor(colour);
}

void clsGRAFIK::LINIENEINSTELLUNGEN(short style, float& width, std::int32_t& colour)
{
    ErrorHandler handler("Linieneinstellungen", ErrorHandler::German);
    // A failure inside the step is reported by the handler under "Linieneinstellungen".
    handler.step([&] { applyLineSettings(DrawingSurface::bound(m_surface), m_pixelsPerUnitX, style, width, colour); });
}

void clsGRAFIK::SCHRIFTEINSTELLUNGEN(const QString& name, short size, bool bold, bool underline, bool italic,
                                     std::int32_t colour)
{
    ErrorHandler handler("Schrifteinstellungen", "VB-Fehler:");
    handler.step([&] { m_fonts.apply(DrawingSurface::bound(m_surface), name, size, bold, underline, italic, colour); });
}

QString clsGRAFIK::exponentMarkup(const QString& text)
{
    // Exponent numbers come written with a point (the usual scientific form)
    // as well as with the context's separator; both are shown with the
    // context's separator.
    QString number = text;
    // Points are replaced first so that parseNumber sees the context's separator: under a comma,
    // "2.5E+04" becomes "2,5E+04".
    number.replace('.', Value::decimalSeparator());
    double value = 0;
    // Text that is not a number, or a number without an E or e, comes back exactly as given,
    // points included.
    if (!Value::parseNumber(number, value))
        return text;
    qsizetype letter = number.indexOf('E');
    if (letter < 0)
        letter = number.indexOf('e');
    if (letter < 0)
        return text;
    const QString exponent = number.mid(letter + 1);
    // The exponent's length becomes the tag count: "+04" has 3 characters, giving
    // "2.5*10{h,3}+04".
    return number.left(letter) + "*10{h," + QString::number(exponent.size()) + "}" + exponent;
}

void clsGRAFIK::TEXT(float x, float y, QString& text, short mode, short angle, short halign, short valign)
{
    ErrorHandler handler("Text", ErrorHandler::German);
    handler.step([&] {
        // Only mode 2 shifts the anchor by EXDL and EYDO; every other mode uses x and y as given.
        if (mode == 2) {
            x += m_exdl;
            y += m_eydo;
        }
        // The caller's string is replaced before drawing, so it holds the markup form even if
        // drawing then fails.
        text = exponentMarkup(text);
        m_drawer.draw(DrawingSurface::bound(m_surface), m_fonts, x, y, text, halign, valign, angle);
    });
}
