/*
 * Fills the font slots from one base font. apply() sets that font and colour on the surface, then
 * build() copies the font into slots 1 to 5, giving slots 3 and 5 the "Symbol" face and slots 4
 * and 5 the reduced size. Slot 0 changes only through capture().
 */
#include "MarkupFonts.h"

#include <cmath>

double MarkupFonts::reducedSize(double points)
{
    // nearbyint rounds in the default mode: 8 points gives 6.81, which rounds to 7, and 9 points
    // gives 7.66, which rounds to 8.
    return std::nearbyint(points / 1.175);
}

void MarkupFonts::apply(DrawingSurface& surface, const QString& name, int size, bool bold, bool underline,
                        bool italic, std::int32_t colour)
{
    SurfaceFont font = surface.font();
    font.name = name.isEmpty() ? QStringLiteral("Arial") : name;
    font.size = size <= 0 ? 8 : size;
    font.setBold(bold);
    font.italic = italic;
    font.underline = underline;
    surface.setFont(font);
    surface.setForeColor(colour <= 0 ? 0 : colour);
    build(font);
}

void MarkupFonts::build(const SurfaceFont& font)
{
    for (int index = 1; index <= 5; ++index) {
        SurfaceFont slotFont = font;
        if (index == Greek || index == GreekIndex) {
            slotFont.name = QStringLiteral("Symbol");
            // The Symbol slots keep the base face's name in greekFace.
            slotFont.greekFace = font.name;
        }
        if (index == Index || index == GreekIndex)
            slotFont.size = reducedSize(font.size);
        m_slots[index] = slotFont;
    }
}

SurfaceFont MarkupFonts::slot(int index) const
{
    return m_slots[index].value_or(SurfaceFont());
}
