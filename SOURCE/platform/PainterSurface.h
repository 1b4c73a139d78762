#pragma once
// PainterSurface: a drawing surface rendered with a QPainter on a paint
// device (the picture's image, the printer). Millimetres become device
// pixels here and nowhere else; fonts keep their point sizes, converted by
// the device's own resolution.
#include "DrawingSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <unordered_map>
#include <vector>

class QPaintDevice;
class QPainter;

class PainterSurface : public DrawingSurface {
public:
    QSizeF measureMm(const QString& text, const SurfaceFont& font) const override;

    // The toolkit font of a surface font (a Symbol font in its Greek face).
    static QFont toQFont(const SurfaceFont& font);
    // The text as a font shows it (Greek letters for a Symbol font).
    static QString shownText(const QString& text, const QString& fontName);

protected:
    // The device measured against, and a painter active on it.
    virtual QPaintDevice& device() const = 0;
    virtual QPainter& painter() = 0;

    void drawText(QPointF topLeftMm, const QString& text, const SurfaceFont& font, const QColor& color) override;
    void drawLine(QPointF fromMm, QPointF toMm, const Pen& pen) override;
    void drawBox(const QRectF& rectMm, const Pen& pen, const QColor& fill) override;
    void drawCircle(QPointF centreMm, double radiusMm, const Pen& pen, const QColor& fill) override;
    void drawPoint(QPointF pointMm, const Pen& pen) override;
    void drawRotatedText(QPointF pixel, const QString& text, const LogFont& font, const QColor& color) override;

private:
    // The texts are short (numbers, captions): a plain FNV-1a over their
    // characters hashes them in a fraction of the general string hash.
    struct TextHash {
        std::size_t operator()(const QString& text) const noexcept
        {
            std::size_t hash = 14695981039346656037ull;
            for (const QChar c : text)
                hash = (hash ^ c.unicode()) * 1099511628211ull;
            return hash;
        }
    };
    // The toolkit font and its metrics on this device, kept for the few
    // fonts a page uses: building them is the costly part of every text.
    // With them the widths of the texts measured in that font (in device
    // pixels): a page measures the same texts over and over (the header
    // and footer on every sheet, a table's repeating values, a text for
    // its alignment and again as it is printed). A width belongs to its
    // font and goes with it.
    struct Realised {
        SurfaceFont font;
        QFont qfont;
        QFontMetricsF metrics;
        std::unordered_map<QString, double, TextHash> widths;
        // The text measured last, looked up without hashing: a text is
        // measured for its alignment and again as it is printed.
        QString lastText;
        double lastWidth = 0;
    };
    Realised& realise(const SurfaceFont& font) const;
    double textAdvance(Realised& realised, const QString& text) const;
    mutable std::vector<Realised> m_realised;

    QPointF toPixels(QPointF mm) const { return {mm.x() * pixelsPerMmX(), mm.y() * pixelsPerMmY()}; }
    QPainter& preparedPainter(const Pen& pen, const QColor& fill);
};
