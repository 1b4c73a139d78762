/*
 * Draws one line of marked-up text run by run. place() selects each run's font slot on the surface
 * and gives its vertical shift, and drawRun() draws the run at a point that advances along the
 * turned baseline by the widths of the runs before it. draw() first stores the surface's font in
 * slot 0, then aligns on the text's plain form; slots that apply() or build() has not filled give
 * a default SurfaceFont. The rotator is created on the first turned run and kept for later calls.
 */
#include "MarkupDrawer.h"

#include "SymbolShapes.h"
#include "TextMarkup.h"
#include "Value.h"
#include "clsROTATOR.h"

#include <cmath>

MarkupDrawer::MarkupDrawer(Style style)
    : m_style(style)
{
}

MarkupDrawer::~MarkupDrawer() = default;

MarkupDrawer::Placement MarkupDrawer::place(DrawingSurface& surface, const MarkupFonts& fonts, const MarkupRun& run,
                                            int previousSlot) const
{
    // The slot's font is set on the surface before any measuring, because each shift is a fraction
    // of a height in that font. The returned slot becomes previousSlot for the next run, so an
    // unlisted tag keeps the slot of the run before it (slot 0, the captured font, for a first
    // run).
    const QString& tag = run.tag;
    auto select = [&](int slot) { surface.setFont(fonts.slot(slot)); };
    if (tag.isEmpty() || tag == "c") {
        select(MarkupFonts::Plain);
        return {MarkupFonts::Plain, 0};
    }
    if (tag == "g") {
        select(MarkupFonts::Greek);
        // The raise scales with the Greek font's height. With greekRaise 0.1 and a height of 4,
        // the run is lifted 0.4; a greekRaise of 0 leaves it on the baseline.
        return {MarkupFonts::Greek, m_style.greekRaise * surface.textHeight("g")};
    }
    if (tag == "t" || tag == "h" || tag == "gt" || tag == "gh") {
        const int slot = tag.startsWith('g') ? MarkupFonts::GreekIndex : MarkupFonts::Index;
        select(slot);
        const double height = surface.textHeight(run.text);
        // Tags ending in "t" go down by 0.35 of the run's own height in the reduced font, and "h"
        // and "gh" go up by 0.25. A run 3 high shifts by −1.05 or +0.75.
        return {slot, tag.endsWith('t') ? -0.35 * height : 0.25 * height};
    }
    select(previousSlot);
    // "s" is shifted only when the style draws symbols; otherwise it is an unlisted tag and stays
    // on the baseline.
    if (tag == "s" && m_style.symbols)
        return {previousSlot, -0.5 * surface.textHeight("s")};
    return {previousSlot, 0};
}

double MarkupDrawer::drawRun(DrawingSurface& surface, const MarkupRun& run, double xr, double yr, double angle,
                             int degrees)
{
    if (run.tag == "s" && m_style.symbols) {
        // A symbol run draws the shape whose number its text gives, 0.5 × cos(angle) to the right
        // of the run's start. It then advances by its text's width in the current font.
        SymbolShapes::draw(surface, TextMarkup::symbolNumber(run.text), xr + 0.5 * std::cos(angle), yr);
    } else if (degrees != 0) {
        surface.setCurrentX(xr);
        surface.setCurrentY(yr);
        SurfaceFont font = surface.font();
        // The size is rounded to a whole number from 0 to 255 before a turned run, so 6.6 becomes
        // 7.
        font.size = std::clamp(std::nearbyint(font.size), 0.0, 255.0);
        surface.setFont(font);
        if (!m_rotator)
            m_rotator = std::make_unique<clsROTATOR>();
        // The rotator is pointed at this call's surface and angle every time, since each draw()
        // call may pass a different surface.
        m_rotator->setDevice(&surface);
        m_rotator->setAngle(short(degrees));
        m_rotator->Label(run.text);
    } else {
        surface.setCurrentX(xr);
        surface.setCurrentY(yr);
        surface.print(run.text);
        // Printing moved the current point by the run's width.
        return surface.currentX() - xr;
    }
    // Symbol and turned runs advance by the measured width of their text, not by a moved current
    // point.
    return surface.textWidth(run.text);
}

void MarkupDrawer::draw(DrawingSurface& surface, MarkupFonts& fonts, double x, double y, const QString& text,
                        int halign, int valign, int angle)
{
    // Nearly every text is drawn unturned.
    const double a = angle * 0.017453292;
    // At 90° sinA is 1 and cosA nearly 0, and since y grows downwards the baseline then runs up
    // the surface.
    const double cosA = angle == 0 ? 1.0 : std::cos(a);
    const double sinA = angle == 0 ? 0.0 : std::sin(a);
    fonts.capture(surface.font());
    // Most texts (numbers in table cells) carry no markup at all.
    const QString plain = text.contains('{') ? TextMarkup::plainText(text) : text;
    // Width and height come from the captured font and the text without its markup, so alignment
    // ignores the run fonts and shifts.
    const double width = surface.textWidth(plain);
    const double height = surface.textHeight(plain);

    double x0 = x;
    double y0 = y;
    // The start moves back along the turned baseline. With halign 2, width 20 and angle 90, it
    // lies at (x, y + 20), 20 below the anchor.
    if (halign == 1) {
        x0 = x - width * cosA / 2;
        y0 = y + width * sinA / 2;
    } else if (halign == 2) {
        x0 = x - width * cosA;
        y0 = y + width * sinA;
    }
    // The start is the text's top-left. Valign 1 or 2 moves it up, across the baseline, by half or
    // all of the height; unturned with height 4, valign 2 gives y0 = y − 4.
    if (valign == 1) {
        x0 -= height * sinA / 2;
        y0 -= height * cosA / 2;
    } else if (valign == 2) {
        x0 -= height * sinA;
        y0 -= height * cosA;
    }

    const SurfaceFont captured = fonts.slot(MarkupFonts::Captured);
    TextMarkup markup(text);
    MarkupRun run;
    int slot = MarkupFonts::Captured;
    try {
        while (markup.next(run)) {
            const Placement placement = place(surface, fonts, run, slot);
            slot = placement.slot;
            const double d = placement.shift;
            // Each run starts at the current baseline point, moved perpendicular to it by the
            // run's shift (x0 − d·sinA, y0 − d·cosA).
            const double w = drawRun(surface, run, x0 - d * sinA, y0 - d * cosA, a, angle);
            // Putting the captured font back after every run leaves the surface in it even when
            // the last run used another slot.
            surface.setFont(captured);
            x0 += w * cosA;
            y0 -= w * sinA;
        }
    } catch (...) {
        surface.setFont(captured);
        throw;
    }
}

void MarkupDrawer::drawTyped(DrawingSurface& surface, MarkupFonts& fonts, double x, double y, const QString& text,
                             int halign, int valign)
{
    if (!text.contains('{')) {
        draw(surface, fonts, x, y, text, halign, valign);
        return;
    }
    const SurfaceFont captured = surface.font();
    // Braced text is measured with its height in the surface's current font and its width in the
    // plain slot's font. It is then printed unchanged in the plain slot's font, moved left or up
    // by half or all of that width and height.
    const double height = surface.textHeight(text);
    surface.setFont(fonts.slot(MarkupFonts::Plain));
    const double width = surface.textWidth(text);
    surface.setCurrentX(halign == 2 ? x - width : halign == 1 ? x - width / 2 : x);
    surface.setCurrentY(valign == 2 ? y - height : valign == 1 ? y - height / 2 : y);
    surface.print(text);
    surface.setFont(captured);
}
