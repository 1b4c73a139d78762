#pragma once
// MarkupDrawer: draws one line of marked-up text (TextMarkup) at an anchor
// on a drawing surface, run after run without gaps, each run in the font of
// its tag's slot and shifted vertically (positive shifts move up):
//
//   plain, "c"   slot 2   no shift
//   "g"          slot 3   up by greekRaise × the height of "g" in that font
//   "t"          slot 4   down by 0.35 × the run's height
//   "h"          slot 4   up by 0.25 × the run's height
//   "gt", "gh"   slot 5   as "t", "h"
//   "s"          (symbols only) font unchanged, down by 0.5 × the height of
//                "s"; the symbol numbered by the run is drawn instead
//   other        the previous run's slot, no shift
//
// The renderers differ only in the Style they choose; the text itself is
// aligned on its plain form measured in the surface's current font.
#include "MarkupFonts.h"
#include "TextMarkup.h"

#include <memory>

class clsROTATOR;

class MarkupDrawer {
public:
    struct Style {
        double greekRaise = 0.1;   // the text renderer and tables; headers use 0
        bool symbols = false;      // the "s" tag draws point symbols
    };

    explicit MarkupDrawer(Style style);
    ~MarkupDrawer();

    // Draws the text with (x, y) as its left end, middle or right end
    // (halign 0, 1, 2) and its top, middle or bottom (valign 0, 1, 2),
    // turned by angle degrees counter-clockwise. Malformed markup throws
    // after the runs before it are drawn; the surface's font is always
    // back to the captured one afterwards.
    void draw(DrawingSurface& surface, MarkupFonts& fonts, double x, double y, const QString& text, int halign,
              int valign, int angle = 0);
    // Draws a text somebody typed (a code, a comment) placed as draw()
    // places it, unturned: as it stands, braces and all, never read as
    // markup. Only a text with a "{" needs the plain font's slot for that.
    void drawTyped(DrawingSurface& surface, MarkupFonts& fonts, double x, double y, const QString& text, int halign,
                   int valign);

private:
    struct Placement {
        int slot;
        double shift;
    };
    Placement place(DrawingSurface& surface, const MarkupFonts& fonts, const MarkupRun& run, int previousSlot) const;
    // Draws a run and returns its width in its font.
    double drawRun(DrawingSurface& surface, const MarkupRun& run, double xr, double yr, double angle, int degrees);

    Style m_style;
    std::unique_ptr<clsROTATOR> m_rotator;
};
