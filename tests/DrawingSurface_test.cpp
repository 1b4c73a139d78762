// Drawing surfaces: scales and their restoring, fonts in points on every
// device, the persistent picture, A4 on the printer, the Symbol and ANSI
// character tables.
#include "AnsiCodePage.h"
#include "PictureSurface.h"
#include "PrinterSurface.h"
#include "RuntimeError.h"
#include "SymbolEncoding.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
// Absolute difference with a strict bound; the default 1e-9 suits values that should come out
// exact, and callers pass 1e-6 where millimetre sizes pass through pixel densities.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::fabs(a - b) < tolerance;
}
}

class DrawingSurface_test : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a scale mode with how many of its units make one millimetre; the pixel row
    // carries 0.0 because its ratio depends on the device, so the test reads it from the picture
    // instead.
    void scaleModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("unitsPerMm");
        QTest::newRow("millimetres") << int(DrawingSurface::Millimeter) << 1.0;
        // 1440 twips per inch divided by 25.4 mm per inch gives about 56.69 twips per millimetre.
        QTest::newRow("twips") << int(DrawingSurface::Twip) << 1440 / 25.4;
        // Ten millimetres make one centimetre, so each millimetre is 0.1 of a unit.
        QTest::newRow("centimetres") << int(DrawingSurface::Centimeter) << 0.1;
        QTest::newRow("pixels") << int(DrawingSurface::Pixel) << 0.0;
    }

    void scaleModes()
    {
        QFETCH(int, mode);
        QFETCH(double, unitsPerMm);
        PictureSurface picture;
        picture.resize(400, 200);
        picture.setScaleMode(mode);
        // In pixel mode the units per millimetre equal the pixel density, so the scale width must
        // equal the pixel width, 400.
        if (mode == DrawingSurface::Pixel)
            unitsPerMm = picture.pixelsPerMmX();
        // The scale width is the physical width in millimetres times the units per millimetre; in
        // twips, for example, a width of 100 mm gives about 5669 units.
        QVERIFY(near(picture.scaleWidth(), picture.sizeMm().width() * unitsPerMm, 1e-6));
        if (mode == DrawingSurface::Pixel)
            QVERIFY(near(picture.scaleWidth(), 400, 1e-6));
        // Pixels per unit follow as pixels per millimetre divided by units per millimetre, which
        // is exactly 1 in pixel mode.
        QVERIFY(near(picture.pixelsPerUnitX(), picture.pixelsPerMmX() / unitsPerMm, 1e-9));
        // Ten and twenty millimetres, written in the current units, must convert back to 10 and 20
        // through toMm on both axes.
        const QPointF mm = picture.toMm(10 * unitsPerMm, 20 * unitsPerMm);
        QVERIFY(near(mm.x(), 10, 1e-9) && near(mm.y(), 20, 1e-9));
    }

    void userScaleIsKeptThroughAnotherMode()
    {
        PictureSurface picture;
        picture.resize(400, 200);
        // Left and top become -100 and 50, right and bottom 900 and 550, so the user scale is 1000
        // wide and 500 high, as checked below.
        picture.scale(-100, 50, 900, 550);
        const QSizeF size = picture.sizeMm();
        // The right edge in user units maps to the full physical width and the top edge to 0 mm.
        QVERIFY(near(picture.toMm(900, 550).x(), size.width()));
        QVERIFY(near(picture.toMm(-100, 50).y(), 0));
        // The state is taken before the mode switch so that restoring it has to bring back the
        // user extents, not just the mode.
        const DrawingSurface::ScaleState state = picture.scaleState();
        // Switching to millimetres puts the origin back at 0, so the user origin is no longer in
        // effect until it is restored.
        picture.setScaleMode(DrawingSurface::Millimeter);
        QCOMPARE(picture.scaleLeft(), 0.0);
        picture.restoreScale(state);
        QCOMPARE(picture.scaleMode(), int(DrawingSurface::User));
        QCOMPARE(picture.scaleLeft(), -100.0);
        QCOMPARE(picture.scaleTop(), 50.0);
        QCOMPARE(picture.scaleWidth(), 1000.0);
        QCOMPARE(picture.scaleHeight(), 500.0);
    }

    void fontSizesStayPointsOnEveryDevice()
    {
        QTemporaryDir dir;
        PictureSurface picture;
        picture.resize(800, 400);
        picture.setScaleMode(DrawingSurface::Millimeter);
        // A printer surface whose output is a PDF file in the temporary folder.
        PrinterSurface printer(dir.filePath("fonts.pdf"), false);
        printer.setScaleMode(DrawingSurface::Millimeter);
        SurfaceFont font;
        font.size = 72;   // one inch
        picture.setFont(font);
        printer.setFont(font);
        // Liberation Sans: ascent + descent about 1.15 em.
        QVERIFY2(std::fabs(picture.textHeight("X") / 25.4 - 1.15) < 0.05, qPrintable(QString::number(picture.textHeight("X"))));
        // The picture's height in millimetres divided by 25.4 gives inches, that is em units for a
        // 72-point font, so about 1.15 is expected; the printer must then agree within half a
        // millimetre and the widths below within 2 mm, because point sizes are the same on both
        // devices.
        QVERIFY(std::fabs(printer.textHeight("X") - picture.textHeight("X")) < 0.5);
        QVERIFY(std::fabs(printer.textWidth("Probe 1,234") - picture.textWidth("Probe 1,234")) < 2);
        // A Symbol font measures its Greek letters.
        SurfaceFont greek = font;
        greek.name = "Symbol";
        // The Latin w under the Symbol name is measured as the Greek ω in the ordinary face, so
        // the two widths must be exactly equal.
        QCOMPARE(picture.measureMm("w", greek).width(), picture.measureMm(QString::fromUtf8("ω"), font).width());
    }

    // Widths are kept per font: the same text measured again after a change
    // of face, size, weight, slant or the Symbol face gives that font's width,
    // the one a surface that measured nothing before finds.
    void measuredWidthsFollowTheFont()
    {
        QTemporaryDir dir;
        // The default font; every other font below differs from it in one property only.
        SurfaceFont arial8;
        SurfaceFont arial12 = arial8;
        arial12.size = 12;
        SurfaceFont bold = arial8;
        bold.setBold(true);
        SurfaceFont italic = arial8;
        italic.italic = true;
        SurfaceFont symbol = arial8;
        symbol.name = "Symbol";
        SurfaceFont dejaVu = arial8;
        dejaVu.name = "DejaVu Serif";
        SurfaceFont greekInDejaVu = symbol;
        // Differs from symbol only in the face used for the Greek letters, so a width kept from
        // symbol would show.
        greekInDejaVu.greekFace = "DejaVu Serif";
        // arial8, symbol and arial12 come again at the end, so these fonts are measured once more
        // after other fonts have been measured on the same surface.
        const QList<SurfaceFont> fonts{arial8, arial12, bold, italic, symbol, dejaVu, greekInDejaVu, arial8, symbol, arial12};
        // The same run is done once on a picture and once on a PDF printer.
        for (const bool onPrinter : {false, true}) {
            PictureSurface picture;
            picture.resize(400, 200);
            PrinterSurface printer(dir.filePath("widths.pdf"), false);
            // This one surface is kept across all texts and fonts, so it holds every earlier
            // measurement when the next one is made.
            DrawingSurface& surface = onPrinter ? static_cast<DrawingSurface&>(printer) : picture;
            surface.setScaleMode(DrawingSurface::Millimeter);
            for (const QString& text : {QStringLiteral("1,234"), QStringLiteral("wrs")}) {
                for (const SurfaceFont& font : fonts) {
                    // A new surface of the same kind for each font gives the width of a surface
                    // that has measured nothing before.
                    PictureSurface freshPicture;
                    freshPicture.resize(400, 200);
                    PrinterSurface freshPrinter(dir.filePath("fresh.pdf"), false);
                    const DrawingSurface& fresh = onPrinter ? static_cast<DrawingSurface&>(freshPrinter) : freshPicture;
                    const double expected = fresh.measureMm(text, font).width();
                    // A zero width would let the comparison below pass without showing anything.
                    QVERIFY(expected > 0);
                    // Compared exactly: the same device kind measuring the same text in the same
                    // font must give the identical width.
                    QCOMPARE(surface.measureMm(text, font).width(), expected);
                    // Through the surface's current font, as the renderers measure.
                    surface.setFont(font);
                    QVERIFY(near(surface.textWidth(text), expected));
                }
            }
            // The widths differ where the fonts do, so a width kept for
            // another font would have shown above.
            QVERIFY(surface.measureMm("1,234", arial8).width() < surface.measureMm("1,234", arial12).width());
            // Greek letters and Latin letters of the same text must not measure alike.
            QVERIFY(surface.measureMm("wrs", arial8).width() != surface.measureMm("wrs", symbol).width());
        }
    }

    void pictureKeepsWhatWasDrawn()
    {
        QWidget page;
        page.resize(600, 400);
        // The picture is a child of page, so it is shown and exposed together with it.
        PictureSurface picture(&page);
        picture.setGeometry(10, 10, 300, 200);   // while hidden: no resize event yet
        picture.setScaleMode(DrawingSurface::Millimeter);
        // A filled box drawn in millimetres before the widget is shown; it must survive the first
        // show and resize.
        picture.box(10, 10, 20, 20, true);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const double ppmm = picture.pixelsPerMmX();
        // Fifteen millimetres on each axis, converted with the surface's own density, lies within
        // the drawn box.
        const QPoint inside(int(15 * ppmm), int(15 * ppmm));
        QCOMPARE(picture.grab().toImage().pixelColor(inside), QColor(Qt::black));
        // Repainting and growing keep the drawing; new room is background.
        picture.resize(400, 300);
        // Growing from 300×200 to 400×300 pixels and repainting must not lose what was drawn.
        picture.repaint();
        const QImage grown = picture.grab().toImage();
        QCOMPARE(grown.pixelColor(inside), QColor(Qt::black));
        // The point (350, 250) lies only in the area added by the resize, which must be white
        // background.
        QCOMPARE(grown.pixelColor(350, 250), QColor(Qt::white));
        // cls clears the picture to the background and sets the current position back to 0; the
        // kept image is read directly, without a grab.
        picture.cls();
        QCOMPARE(picture.image().pixelColor(inside), QColor(Qt::white));
        QCOMPARE(picture.currentX(), 0.0);
    }

    void printerPaperIsA4()
    {
        QTemporaryDir dir;
        PrinterSurface printer(dir.filePath("a4.pdf"), false);
        // A printer made with a file path writes a PDF; the name is fixed as "Printer".
        QVERIFY(printer.isPdf());
        QCOMPARE(printer.name(), QString("Printer"));
        printer.setPaperSize(PrinterSurface::PaperA4);
        // A4 portrait is 210 by 297 millimetres.
        QVERIFY(near(printer.sizeMm().width(), 210, 1e-6) && near(printer.sizeMm().height(), 297, 1e-6));
        printer.setOrientation(PrinterSurface::Landscape);
        QCOMPARE(printer.orientation(), PrinterSurface::Landscape);
        // Landscape swaps the two sides, to 297 by 210.
        QVERIFY(near(printer.sizeMm().width(), 297, 1e-6) && near(printer.sizeMm().height(), 210, 1e-6));
        printer.setScaleMode(DrawingSurface::Millimeter);
        // In millimetres the scale width follows the landscape paper width.
        QVERIFY(near(printer.scaleWidth(), 297, 1e-6));
        // The paper code 1 is refused with a RuntimeError.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, printer.setPaperSize(1));
        printer.line(10, 10, 100, 10);
        // endDoc finishes the document; only then must the file exist with content.
        printer.endDoc();
        QVERIFY(QFileInfo(dir.filePath("a4.pdf")).size() > 0);
    }

    void symbolFaceShowsGreek()
    {
        // Each Latin letter becomes the Greek letter at the same Symbol position: r to ρ, w to ω,
        // e to ε, and in capitals D to Δ, S to Σ.
        QCOMPARE(SymbolEncoding::toGreek("rwe"), QString::fromUtf8("ρωε"));
        QCOMPARE(SymbolEncoding::toGreek("DS"), QString::fromUtf8("ΔΣ"));
        // Brackets, spaces, the slash, digits, the equals sign and ³ pass through unchanged, while
        // g, c and m become γ, χ and μ.
        QCOMPARE(SymbolEncoding::toGreek("r [g/cm³] = 1"), QString::fromUtf8("ρ [γ/χμ³] = 1"));
    }

    void ansiCharacters()
    {
        // Codes in the ASCII range map to the same character.
        QCOMPARE(AnsiCodePage::character(65), QChar('A'));
        // 176 is the degree sign U+00B0, 179 the superscript three U+00B3, and 128 the euro sign
        // U+20AC, as in the Windows-1252 table.
        QCOMPARE(AnsiCodePage::character(176), QChar(0x00B0));
        QCOMPARE(AnsiCodePage::character(179), QChar(0x00B3));
        QCOMPARE(AnsiCodePage::character(128), QChar(0x20AC));
        // 256 lies outside a single-byte table and is refused with a RuntimeError.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, AnsiCodePage::character(256));
    }
};

VALDOR_TEST_MAIN(DrawingSurface_test)
#include "DrawingSurface_test.moc"
