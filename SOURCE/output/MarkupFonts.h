#pragma once
// MarkupFonts: the font table of a text renderer, slots 0 to 5. Slot 0 is
// the surface's font captured when a text starts; slots 1 and 2 copy the
// current font, slot 3 is the same in "Symbol", slot 4 the current font
// reduced for indices, slot 5 "Symbol" reduced.
#include "DrawingSurface.h"

#include <array>
#include <optional>

class MarkupFonts {
public:
    static constexpr int Captured = 0;
    static constexpr int Plain = 2;
    static constexpr int Greek = 3;
    static constexpr int Index = 4;
    static constexpr int GreekIndex = 5;

    // The font routine of every renderer: sets the surface's font (empty
    // name: "Arial"; size 0 or less: 8) and fore colour (0 or a negative
    // system colour: black), then builds slots 1 to 5 from that font.
    void apply(DrawingSurface& surface, const QString& name, int size, bool bold, bool underline, bool italic,
               std::int32_t colour);
    void build(const SurfaceFont& font);
    void capture(const SurfaceFont& font) { m_slots[Captured] = font; }

    // A slot's font; a slot not yet filled gives a default font.
    SurfaceFont slot(int index) const;

    // The size of index fonts: points ÷ 1.175, rounded to whole points, halves to even.
    static double reducedSize(double points);

private:
    std::array<std::optional<SurfaceFont>, 6> m_slots;
};
