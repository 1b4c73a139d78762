#pragma once
// clsGRAFIK: the drawing class of the result pages. One instance is bound to
// one drawing surface (a page's picture or the printer, both in millimetres)
// and offers line settings, font settings and one line of marked-up text at
// an anchor point, optionally rotated. Beyond the common markup it draws
// point symbols for the "s" tag and shows numbers in exponent notation with
// a raised exponent. Failures are reported with the "VB-Fehler" handler.
#include "DrawingSurface.h"
#include "MarkupDrawer.h"
#include "MarkupFonts.h"

class Connection;
class ScrollBar;

class clsGRAFIK {
public:
    // EID is the first active record of the working copy (0 without one).
    explicit clsGRAFIK(Connection* cnnX = nullptr);

    DrawingSurface* EOBJEKT() const { return m_surface; }
    // Binds the surface, measures its pixels per unit and resets the font.
    void setEOBJEKT(DrawingSurface* surface);

    void setEXDL(float x) { m_exdl = x; }
    void setEYDO(float y) { m_eydo = y; }
    void setELX(float width) { m_elx = width; }
    void setELY(float height) { m_ely = height; }
    float ELX() const { return m_elx; }
    float ELY() const { return m_ely; }
    ScrollBar* EXBALKEN() const { return m_exbalken; }
    void setEXBALKEN(ScrollBar* bar) { m_exbalken = bar; }
    ScrollBar* EYBALKEN() const { return m_eybalken; }
    void setEYBALKEN(ScrollBar* bar) { m_eybalken = bar; }
    std::int32_t EID() const { return m_eid; }
    void setEID(std::int32_t id) { m_eid = id; }
    short EIDOBJEKT() const { return m_eidobjekt; }
    void setEIDOBJEKT(short number) { m_eidobjekt = number; }

    // Line style, width in scale units (0: one pixel) and colour (0: black);
    // width and colour come back converted (width in pixels).
    void LINIENEINSTELLUNGEN(short style, float& width, std::int32_t& colour);
    // Font name (empty: "Arial"), size in points (0: 8), bold, underline,
    // italic and colour; builds the markup fonts from it.
    void SCHRIFTEINSTELLUNGEN(const QString& name, short size, bool bold, bool underline, bool italic,
                              std::int32_t colour);
    // One line of marked-up text at (x, y): mode 2 adds EXDL and EYDO;
    // angle in degrees counter-clockwise; halign 0/1/2 left/centre/right
    // end at x, valign 0/1/2 top/middle/bottom at y. A number in exponent
    // notation is rewritten in the caller's text ("2.5*10{h,3}+04").
    void TEXT(float x, float y, QString& text, short mode, short angle, short halign, short valign);

    // The line settings shared with the table renderer.
    static void applyLineSettings(DrawingSurface& surface, double pixelsPerUnitX, short style, float& width,
                                  std::int32_t& colour);
    // "2.5E+04" → "2.5*10{h,3}+04", with the context's decimal separator
    // ("2,5*10{h,3}+04" under a comma); other texts unchanged.
    static QString exponentMarkup(const QString& text);

private:
    DrawingSurface* m_surface = nullptr;
    float m_exdl = 0;
    float m_eydo = 0;
    float m_elx = 0;
    float m_ely = 0;
    ScrollBar* m_exbalken = nullptr;
    ScrollBar* m_eybalken = nullptr;
    std::int32_t m_eid = 0;
    short m_eidobjekt = 11;
    double m_pixelsPerUnitX = 1;
    MarkupFonts m_fonts;
    MarkupDrawer m_drawer{{0.1, true}};
};
