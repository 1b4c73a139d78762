#pragma once
// DrawingSurface: a page the program draws on — the persistent picture of a
// result page or the printer — with the picture-box drawing model the
// renderers are written against: a scale (millimetres, pixels, twips or a
// user-defined one), a font with its size in points, a fore colour, fill and
// draw styles, a current point, text measurement and output, lines, boxes
// and circles. Coordinates are in the current scale's units; font sizes stay
// points whatever the scale.
//
// The device primitives (drawText, drawLine, ...) take millimetres from the
// device's top-left corner; implementations render them (PainterSurface) or
// record them (the tests' recording surface).
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>

// A font as the drawing model knows it. A font named "Symbol" shows Greek
// letters for Latin ones; they are drawn in greekFace (empty: "Arial").
struct SurfaceFont {
    QString name = QStringLiteral("Arial");
    double size = 8;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int weight = 400;
    QString greekFace;

    void setBold(bool on)
    {
        bold = on;
        weight = on ? 700 : 400;
    }
    bool operator==(const SurfaceFont&) const = default;
};

// The logical font of rotated text output: height > 0 is the character cell
// height in device pixels, escapement in tenths of a degree counter-clockwise.
struct LogFont {
    int height = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString faceName;
};

class DrawingSurface {
public:
    enum ScaleMode { User = 0, Twip = 1, Point = 2, Pixel = 3, Inch = 5, Millimeter = 6, Centimeter = 7 };
    enum FillStyle { Solid = 0, Transparent = 1 };

    virtual ~DrawingSurface() = default;

    // The surface a renderer is bound to; none bound raises "Object
    // variable or With block variable not set" (91).
    static DrawingSurface& bound(DrawingSurface* surface);

    // The object's name, as messages show it ("picBILD11", "Printer").
    virtual QString name() const = 0;
    virtual bool isPrinter() const = 0;
    // The drawable area in millimetres and the device's pixels per millimetre.
    virtual QSizeF sizeMm() const = 0;
    virtual double pixelsPerMmX() const = 0;
    virtual double pixelsPerMmY() const = 0;
    // Device pixels per inch vertically (the LOGPIXELSY of rotated text).
    int logPixelsY() const;

    // Scale. Standard modes put the origin at the top-left corner; setting
    // the left, top, width or height, or scale(), makes the scale user-defined.
    int scaleMode() const { return m_scaleMode; }
    void setScaleMode(int mode);
    double scaleLeft() const { return m_left; }
    double scaleTop() const { return m_top; }
    double scaleWidth() const;
    double scaleHeight() const;
    void scale(double x1, double y1, double x2, double y2);

    // The scale in force, to be put back after measuring in another one.
    struct ScaleState {
        int mode;
        double left, top, width, height;
    };
    ScaleState scaleState() const;
    void restoreScale(const ScaleState& state);

    // Target pixels per scale unit.
    double pixelsPerUnitX() const { return sizeMm().width() * pixelsPerMmX() / scaleWidth(); }
    double pixelsPerUnitY() const { return sizeMm().height() * pixelsPerMmY() / scaleHeight(); }
    // A coordinate in scale units, in millimetres from the top-left corner.
    QPointF toMm(double x, double y) const;

    const SurfaceFont& font() const { return m_font; }
    void setFont(const SurfaceFont& font) { m_font = font; }
    void setFontName(const QString& name) { m_font.name = name; }
    void setFontSize(double points) { m_font.size = points; }

    // Colours are 32-bit RGB values (red + 256 green + 65536 blue).
    static std::int32_t RGB(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
    static QColor color(std::int32_t rgb);
    std::int32_t foreColor() const { return m_foreColor; }
    void setForeColor(std::int32_t rgb) { m_foreColor = rgb; }
    std::int32_t fillColor() const { return m_fillColor; }
    void setFillColor(std::int32_t rgb) { m_fillColor = rgb; }
    int fillStyle() const { return m_fillStyle; }
    void setFillStyle(int style) { m_fillStyle = style; }
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 inside solid.
    int drawStyle() const { return m_drawStyle; }
    void setDrawStyle(int style) { m_drawStyle = style; }
    // Line width in device pixels.
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int pixels) { m_drawWidth = pixels < 1 ? 1 : pixels; }

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    // Width and height of a text in the current font, in scale units.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;
    // Prints the text with its top-left corner at the current point and
    // moves the current point to its right end.
    void print(const QString& text);
    // A line; the current point moves to its end.
    void line(double x1, double y1, double x2, double y2);
    // A box between two corners: outline in the fore colour, the inside
    // after the fill style; filled = true fills it with the fore colour.
    void box(double x1, double y1, double x2, double y2, bool filled = false);
    // A circle; the radius is in horizontal units. Inside after the fill style.
    void circle(double cx, double cy, double radius);
    // One point in the fore colour.
    void pset(double x, double y);
    // Rotated text output at a device pixel (the text's top-left corner).
    void textOut(int pixelX, int pixelY, const QString& text, const LogFont& font);
    // Clears to the background and puts the current point at the origin.
    void cls();

    // Text size of a font in millimetres (Symbol fonts measured in their Greek form).
    virtual QSizeF measureMm(const QString& text, const SurfaceFont& font) const = 0;

protected:
    struct Pen {
        QColor color;
        int width;   // device pixels
        int style;   // draw style
    };
    virtual void drawText(QPointF topLeftMm, const QString& text, const SurfaceFont& font, const QColor& color) = 0;
    virtual void drawLine(QPointF fromMm, QPointF toMm, const Pen& pen) = 0;
    // fill: invalid colour for a transparent inside.
    virtual void drawBox(const QRectF& rectMm, const Pen& pen, const QColor& fill) = 0;
    virtual void drawCircle(QPointF centreMm, double radiusMm, const Pen& pen, const QColor& fill) = 0;
    virtual void drawPoint(QPointF pointMm, const Pen& pen) = 0;
    virtual void drawRotatedText(QPointF pixel, const QString& text, const LogFont& font, const QColor& color) = 0;
    virtual void clear() = 0;

private:
    Pen pen() const;
    QColor insideFill() const;
    double unitsPerMm(int mode) const;

    int m_scaleMode = Twip;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;    // user-defined scale only
    double m_height = 0;
    SurfaceFont m_font;
    std::int32_t m_foreColor = 0;
    std::int32_t m_fillColor = 0;
    int m_fillStyle = Transparent;
    int m_drawStyle = 0;
    int m_drawWidth = 1;
    double m_currentX = 0;
    double m_currentY = 0;
};
