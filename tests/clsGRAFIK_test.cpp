// clsGRAFIK and clsROTATOR: marked-up text placed in millimetres on a
// recording surface, symbols, exponent notation, rotation, malformed markup,
// and a real PDF page read back.
#include "Connection.h"
#include "MarkupFonts.h"
#include "PdfText.h"
#include "PrinterSurface.h"
#include "RecordingSurface.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestMain.h"
#include "TextMarkup.h"
#include "Value.h"
#include "clsGRAFIK.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
// Absolute tolerance in millimetres for near(). Expected positions are built from the surface's
// own measurements, so only rounding differences need to fall inside it.
constexpr double Tolerance = 1e-6;

// Sets only the size. Every other field keeps SurfaceFont's default, so comparing a run's font
// with arial(n) also checks that the run kept the plain font's other default fields.
SurfaceFont arial(double size)
{
    SurfaceFont font;
    font.size = size;
    return font;
}

// The font that Greek-tagged runs are expected to carry: the Symbol face with greekFace set to
// Arial. Equality checks fail if either field differs.
SurfaceFont symbol(double size)
{
    SurfaceFont font = arial(size);
    font.name = "Symbol";
    font.greekFace = "Arial";
    return font;
}

// Compares by absolute difference, strictly below Tolerance, so the order of a and b does not
// matter.
bool near(double a, double b)
{
    return std::fabs(a - b) < Tolerance;
}
}

// Each test gets a fresh dialog service, a 240 by 130 mm recording surface and a clsGRAFIK drawing
// on it. These are built in init and deleted in cleanup, so no state carries over except globals
// such as the decimal separator, which init resets.
class clsGRAFIK_test : public QObject {
    Q_OBJECT

private:
    // Inspected through shown() and messages(). Scripted with answer() before markup that is
    // expected to raise a message.
    ScriptedDialogService* dialogs = nullptr;
    RecordingSurface* surface = nullptr;
    clsGRAFIK* grafik = nullptr;

    // Expected sizes come from the recording surface's own measureMm, so expected positions use
    // the same measurements the surface reports for drawn runs.
    double height(const QString& text, const SurfaceFont& font) const { return surface->measureMm(text, font).height(); }
    double width(const QString& text, const SurfaceFont& font) const { return surface->measureMm(text, font).width(); }
    // Passes a copy of markup because TEXT takes its string by reference and may rewrite it, as
    // exponentNotationIsRaised checks. The fourth argument, 0, uses x and y as given;
    // coordinateModeTwoAddsTheOrigin shows mode 2 adding an origin. TEXT takes the angle before
    // the two alignments, so the order differs from this helper's.
    void text(double x, double y, QString markup, short halign = 0, short valign = 0, short angle = 0)
    {
        grafik->TEXT(float(x), float(y), markup, 0, angle, halign, valign);
    }

private slots:
    void init()
    {
        // The separator is global, and exponentNotationIsRaised switches it to a comma, so it is
        // reset before every test.
        Value::setDecimalSeparator(".");
        dialogs = new ScriptedDialogService;
        surface = new RecordingSurface(QSizeF(240, 130));
        grafik = new clsGRAFIK;
        grafik->setEOBJEKT(surface);
        // LINIENEINSTELLUNGEN takes width and colour by reference and writes the converted width
        // back, so both must be variables.
        float width = 0;
        std::int32_t colour = 0;
        grafik->LINIENEINSTELLUNGEN(0, width, colour);
        // Size 0 selects 8 pt. Plain runs are therefore expected in arial(8) and index runs in
        // arial(7), as the first row of fontSettingsBuildTheIndexFonts shows.
        grafik->SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
    }

    void cleanup()
    {
        // grafik goes first so it never outlives the surface it was given through setEOBJEKT.
        delete grafik;
        delete surface;
        delete dialogs;
    }

    // {g,1} draws the next single character in the Symbol face, raised by a tenth of the height of
    // "g". {t,1} draws one character in the 7 pt index font, lowered by 0.35 of its own height.
    // Each run starts at the previous run's right edge. With y 20, the first top is 20 - 0.1·h and
    // the second is 20 + 0.35·h'.
    void greekLetterThenLoweredSmallerIndex()
    {
        text(10, 20, "{g,1}r{t,1}d");

        QCOMPARE(surface->texts.size(), 2);
        const auto& rho = surface->texts[0];
        QCOMPARE(rho.text, QString("r"));
        QCOMPARE(rho.font, symbol(8));
        QVERIFY(near(rho.topLeft.x(), 10));
        QVERIFY(near(rho.topLeft.y(), 20 - 0.1 * height("g", symbol(8))));

        const auto& d = surface->texts[1];
        QCOMPARE(d.text, QString("d"));
        QCOMPARE(d.font, arial(7));
        QVERIFY(near(d.topLeft.x(), rho.right()));
        QVERIFY(near(d.topLeft.y(), 20 + 0.35 * height("d", arial(7))));
        // The surface's own font is back to what it was.
        QCOMPARE(surface->font(), arial(8));
        QVERIFY(dialogs->shown().isEmpty());
    }

    // The text is right-aligned at x 50, so the start is 50 minus the width of "AB" alone. The
    // character inserted by {c,176} is drawn as its own run in the plain font but adds nothing to
    // the width used for alignment.
    void characterTagAddsNoMeasuredWidth()
    {
        text(50, 20, "A{c,176}B", 2);

        QCOMPARE(surface->allText(), QString("A°B"));
        const double x0 = 50 - width("AB", arial(8));
        QVERIFY(near(surface->texts[0].topLeft.x(), x0));
        QVERIFY(near(surface->texts[1].topLeft.x(), surface->texts[0].right()));
        QCOMPARE(surface->texts[1].font, arial(8));
        QVERIFY(near(surface->texts[2].topLeft.x(), surface->texts[1].right()));
    }

    // Exponent numbers come written with a point as well as with the
    // context's separator; both are shown with the context's separator.
    void exponentNotationIsRaised_data()
    {
        // separator is the context's decimal separator, text is the argument, rewritten is what
        // TEXT leaves in it, and mantissa is the first run drawn. In the rewrite the E becomes
        // *10, followed by an h tag whose count is the exponent's length including its sign: "+04"
        // gives {h,3} and "-3" gives {h,2}.
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QString>("mantissa");
        QTest::newRow("point") << "." << "2.5E+04" << "2.5*10{h,3}+04" << "2.5*10";
        QTest::newRow("comma context, point") << "," << "2.5E+04" << "2,5*10{h,3}+04" << "2,5*10";
        QTest::newRow("comma context, comma") << "," << "2,5E+04" << "2,5*10{h,3}+04" << "2,5*10";
        QTest::newRow("comma context, negative exponent") << "," << "1.5E-03" << "1,5*10{h,3}-03" << "1,5*10";
        QTest::newRow("comma context, small e") << "," << "-1.5e-3" << "-1,5*10{h,2}-3" << "-1,5*10";
    }

    void exponentNotationIsRaised()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(QString, rewritten);
        QFETCH(QString, mantissa);
        Value::setDecimalSeparator(separator);
        QString number = text;
        // number is passed by reference; TEXT rewrites it before drawing.
        grafik->TEXT(10, 20, number, 0, 0, 0, 0);

        QCOMPARE(number, rewritten);
        QCOMPARE(surface->texts.size(), 2);
        QCOMPARE(surface->texts[0].text, mantissa);
        // The mantissa is not shifted. The exponent follows at its right edge in the 7 pt index
        // font, raised by a quarter of its own height.
        QVERIFY(near(surface->texts[0].topLeft.y(), 20));
        const auto& exponent = surface->texts[1];
        // The exponent run is everything after the tag's closing brace, e.g. "+04" for
        // "2.5*10{h,3}+04".
        QCOMPARE(exponent.text, rewritten.mid(rewritten.indexOf('}') + 1));
        QCOMPARE(exponent.font, arial(7));
        QVERIFY(near(exponent.topLeft.x(), surface->texts[0].right()));
        QVERIFY(near(exponent.topLeft.y(), 20 - 0.25 * height(exponent.text, arial(7))));
    }

    void plainNumbersAndTextsStayAsTheyAre_data()
    {
        // These rows must not be rewritten under the point separator set by init: text after a
        // number, a comma where the point is expected, and two points. Compare the comma-context
        // rows above, where "1.5E-03" alone and "2,5E+04" are rewritten.
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << "2.5";
        QTest::newRow("word with e") << "Ende";
        QTest::newRow("negative exponent text") << "1.5E-03 g";
        QTest::newRow("comma under a point context") << "2,5E+04";
        QTest::newRow("two points") << "1.2.5E+04";
    }

    void plainNumbersAndTextsStayAsTheyAre()
    {
        QFETCH(QString, text);
        QString shown = text;
        grafik->TEXT(10, 20, shown, 0, 0, 0, 0);
        QCOMPARE(shown, text);
        // Unrewritten text is drawn as a single run in the plain 8 pt font.
        QCOMPARE(surface->texts.size(), 1);
        QCOMPARE(surface->texts[0].font, arial(8));
    }

    void anchorFollowsTheAlignments_data()
    {
        // Alignments 0, 1 and 2 move the start back by none, half or all of the plain text's width
        // or height. For example, right top at x 215 starts at 215 - w and keeps its top at 3.
        QTest::addColumn<int>("halign");
        QTest::addColumn<int>("valign");
        QTest::addColumn<double>("dx");   // start of the text relative to x, in widths of the plain text
        QTest::addColumn<double>("dy");   // top relative to y, in heights
        QTest::newRow("left top") << 0 << 0 << 0.0 << 0.0;
        QTest::newRow("centre middle") << 1 << 1 << -0.5 << -0.5;
        QTest::newRow("right bottom") << 2 << 2 << -1.0 << -1.0;
        QTest::newRow("right top") << 2 << 0 << -1.0 << 0.0;
    }

    void anchorFollowsTheAlignments()
    {
        QFETCH(int, halign);
        QFETCH(int, valign);
        QFETCH(double, dx);
        QFETCH(double, dy);
        // Three runs result: "r" in Symbol raised, "w" in the index font lowered, then the rest in
        // the plain font.
        text(215, 3, "{g,1}r{t,1}w = 1.000 g/cm³", short(halign), short(valign));

        // The plain text "rw = 1.000 g/cm³" is measured in the current font.
        const QString plain = "rw = 1.000 g/cm³";
        // Alignment is measured on the text with its tags removed, in the plain 8 pt font, even
        // though two runs are drawn in other fonts.
        const double x0 = 215 + dx * width(plain, arial(8));
        const double y0 = 3 + dy * height(plain, arial(8));
        QCOMPARE(surface->allText(), QString("rw = 1.000 g/cm³"));
        QVERIFY(near(surface->texts[0].topLeft.x(), x0));
        QVERIFY(near(surface->texts[0].topLeft.y(), y0 - 0.1 * height("g", symbol(8))));
        // texts[2] follows the index run and carries no raise or drop, so it sits exactly at y0;
        // texts[0] adds the Greek raise.
        QVERIFY(near(surface->texts[2].topLeft.y(), y0));
    }

    void coordinateModeTwoAddsTheOrigin()
    {
        // Mode 2 adds the origin set by setEXDL and setEYDO. Right-aligned at 215 + 14, the text
        // ends at 229, and its top is 3 + 35 = 38.
        grafik->setEXDL(14);
        grafik->setEYDO(35);
        QString line = "Dichte";
        grafik->TEXT(215, 3, line, 2, 0, 2, 0);
        QVERIFY(near(surface->texts[0].right(), 229));
        QVERIFY(near(surface->texts[0].topLeft.y(), 38));
    }

    void unknownTagKeepsThePreviousFontWithoutShift()
    {
        // An unknown tag letter still consumes its count of characters, here "bc". It draws them
        // in the previous run's font, arial(7) after the t tag, but without that tag's drop. The
        // text after it returns to the plain font.
        text(10, 20, "{t,1}a{x,2}bcd");
        QCOMPARE(surface->allText(), QString("abcd"));
        QCOMPARE(surface->texts[1].text, QString("bc"));
        QCOMPARE(surface->texts[1].font, arial(7));
        QVERIFY(near(surface->texts[1].topLeft.y(), 20));
        QCOMPARE(surface->texts[2].font, arial(8));
    }

    void countBeyondTheTextTakesTheRest()
    {
        // A count past the end of the text is cut to what remains: {h,5} with only "ab" left draws
        // "ab" as one index run, without a message.
        text(10, 20, "m{h,5}ab");
        QCOMPARE(surface->texts.size(), 2);
        QCOMPARE(surface->texts[1].text, QString("ab"));
        QCOMPARE(surface->texts[1].font, arial(7));
    }

    void malformedMarkupStopsTheText_data()
    {
        // Each markup draws "ab", then TEXT stops at the bad tag and raises one message. A tag
        // with no comma before its closing brace, or with no closing brace, gives error 0. A count
        // that is not a number gives a type mismatch. A negative count or a character code above
        // 255 gives an invalid argument.
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no comma") << "ab{g1}cd" << "VB-Fehler: 0\n";
        QTest::newRow("no closing brace") << "ab{g,1cd" << "VB-Fehler: 0\n";
        QTest::newRow("comma after the brace") << "ab{g}c,d" << "VB-Fehler: 0\n";
        QTest::newRow("count no number") << "ab{g,x}cd" << "VB-Fehler: 13\nType mismatch";
        QTest::newRow("negative count") << "ab{g,-1}cd" << "VB-Fehler: 5\nInvalid procedure call or argument";
        QTest::newRow("code beyond 255") << "ab{c,300}cd" << "VB-Fehler: 5\nInvalid procedure call or argument";
    }

    void malformedMarkupStopsTheText()
    {
        QFETCH(QString, markup);
        QFETCH(QString, message);
        // The message is answered with Ok in advance. It is shown with the OkCancel and
        // Exclamation style under the title "Text".
        dialogs->answer(Msg::Ok);
        text(10, 20, markup);

        QCOMPARE(surface->allText(), QString("ab"));
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->messages()[0].text, message);
        QCOMPARE(dialogs->messages()[0].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(dialogs->messages()[0].title, QString("Text"));
        // Even when the text stops early, the surface's font is restored to the plain font.
        QCOMPARE(surface->font(), arial(8));
    }

    void symbolsAreDrawnCentredOnTheRun()
    {
        // {s,1} takes the next character as a symbol number instead of drawing it. Symbol 1 is a
        // black filled box 1 mm wide, centred 0.5 mm right of x and half the height of "s" below
        // y. No text run is drawn for the digit.
        text(100, 50, "{s,1}1");
        const double cy = 50 + 0.5 * height("s", arial(8));
        QVERIFY(surface->texts.isEmpty());
        QCOMPARE(surface->boxes.size(), 1);
        const QRectF box = surface->boxes[0].rect;
        QVERIFY(near(box.center().x(), 100.5));
        QVERIFY(near(box.center().y(), cy));
        QVERIFY(near(box.width(), 1));
        QCOMPARE(surface->boxes[0].fill, QColor(Qt::black));
    }

    void symbolShapes_data()
    {
        QTest::addColumn<int>("number");
        // Strokes are offsets from the symbol's centre, with y growing downward: the triangle's
        // base lies 0.33 mm below the centre and its apex 0.67 mm above. Row 6 is the cross plus a
        // horizontal and a vertical stroke, and symbol 7 draws nothing.
        QTest::addColumn<QList<QLineF>>("strokes");   // relative to the centre
        QTest::addColumn<double>("radius");          // 0: no circle
        QTest::addColumn<bool>("filledCircle");
        const QList<QLineF> cross = {{0, 0, 0.75, 0.75}, {0, 0, -0.75, 0.75}, {0, 0, 0.75, -0.75}, {0, 0, -0.75, -0.75}};
        QTest::newRow("0 cross") << 0 << cross << 0.0 << false;
        QTest::newRow("3 disc") << 3 << QList<QLineF>() << 0.7 << true;
        QTest::newRow("4 circle") << 4 << QList<QLineF>() << 0.7 << false;
        QTest::newRow("5 triangle")
            << 5 << QList<QLineF>{{-0.7, 0.33, 0.7, 0.33}, {0.7, 0.33, 0, -0.67}, {0, -0.67, -0.7, 0.33}} << 0.0 << false;
        QTest::newRow("6 star") << 6 << (cross + QList<QLineF>{{-0.75, 0, 0.75, 0}, {0, -0.75, 0, 0.75}}) << 0.0 << false;
        QTest::newRow("7 nothing") << 7 << QList<QLineF>() << 0.0 << false;
    }

    void symbolShapes()
    {
        QFETCH(int, number);
        QFETCH(QList<QLineF>, strokes);
        QFETCH(double, radius);
        QFETCH(bool, filledCircle);
        // The digit after {s,1} is consumed as the symbol number, and "x" is drawn after it.
        text(100, 50, "{s,1}" + QString::number(number) + "x");
        const QPointF centre(100.5, 50 + 0.5 * height("s", arial(8)));

        QCOMPARE(surface->lines.size(), strokes.size());
        for (int i = 0; i < strokes.size(); ++i) {
            QVERIFY(near(surface->lines[i].from.x(), centre.x() + strokes[i].x1()));
            QVERIFY(near(surface->lines[i].from.y(), centre.y() + strokes[i].y1()));
            QVERIFY(near(surface->lines[i].to.x(), centre.x() + strokes[i].x2()));
            QVERIFY(near(surface->lines[i].to.y(), centre.y() + strokes[i].y2()));
        }
        QCOMPARE(surface->circles.isEmpty(), radius == 0);
        if (radius > 0) {
            QVERIFY(near(surface->circles[0].radius, radius));
            // Only the disc's circle carries a valid fill colour.
            QCOMPARE(surface->circles[0].fill.isValid(), filledCircle);
        }
        // After a disc the fill is transparent again.
        QCOMPARE(surface->fillStyle(), int(DrawingSurface::Transparent));
        // The text after the symbol follows by the run's width.
        QCOMPARE(surface->texts.size(), 1);
        // The following text advances by the width of the digit in the plain font, not by the
        // symbol's size.
        QVERIFY(near(surface->texts[0].topLeft.x(), 100 + width(QString::number(number), arial(8))));
    }

    void rotatedRunsGoUpwards()
    {
        // With angle 90, runs go to the rotated list, carrying a font with escapement 900 and
        // positions in device pixels. The runs advance upward, so each step along the run
        // decreases y, and the Greek raise moves the run left, to a smaller x.
        text(50, 100, "{g,1}r{t,1}d", 0, 0, 90);

        QVERIFY(surface->texts.isEmpty());
        QCOMPARE(surface->rotated.size(), 2);
        const auto& rho = surface->rotated[0];
        const auto& d = surface->rotated[1];
        QCOMPARE(rho.text, QString("r"));
        QCOMPARE(rho.font.faceName, QString("Symbol"));
        QCOMPARE(rho.font.escapement, 900);
        QCOMPARE(d.font.faceName, QString("Arial"));
        // Cell height: (LOGPIXELSY × points) \ 72 × 1.175.
        const int lp = surface->logPixelsY();
        // The integer division happens before the factor. With lp 96: 96 × 8 = 768, 768 / 72 = 10,
        // 10 × 1.175 = 11.75, rounded to 12. For 7 pt: 672 / 72 = 9, giving 10.575 and then 11.
        QCOMPARE(rho.font.height, int(std::lround(std::lrint(lp * 8.0) / 72 * 1.175)));
        QCOMPARE(d.font.height, int(std::lround(std::lrint(lp * 7.0) / 72 * 1.175)));
        // The first run starts at the anchor, raised by the Greek shift to the left.
        const double ppmm = surface->pixelsPerMmX();
        QCOMPARE(rho.pixel.y(), double(std::lround(100 * ppmm)));
        QCOMPARE(rho.pixel.x(), double(std::lround((50 - 0.1 * height("g", symbol(8))) * ppmm)));
        // The second follows above it, by the width of the first.
        QCOMPARE(d.pixel.y(), double(std::lround((100 - width("r", symbol(8))) * ppmm)));
        // The index drop is turned the same way and moves the second run to the right.
        QVERIFY(d.pixel.x() > rho.pixel.x());
    }

    void fontSettingsBuildTheIndexFonts_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("indexSize");
        // Size 0 takes the default 8 pt. Index sizes follow the base size: 10 and 11 both give 9,
        // and 16 gives 14.
        QTest::newRow("0 means 8") << 0 << 7.0;
        QTest::newRow("10") << 10 << 9.0;
        QTest::newRow("11") << 11 << 9.0;
        QTest::newRow("16") << 16 << 14.0;
    }

    void fontSettingsBuildTheIndexFonts()
    {
        QFETCH(int, size);
        QFETCH(double, indexSize);
        // Bold and italic are on and the colour is blue; the empty face name still yields Arial.
        grafik->SCHRIFTEINSTELLUNGEN("", short(size), true, false, true, DrawingSurface::RGB(0, 0, 255));
        // A tag with two letters, gt, combines them: the run uses the Symbol face at the index
        // size and keeps the bold weight.
        text(10, 10, "x{gt,1}a");
        QCOMPARE(surface->texts[0].font.name, QString("Arial"));
        QCOMPARE(surface->texts[0].font.weight, 700);
        QVERIFY(surface->texts[0].font.italic);
        QCOMPARE(surface->texts[0].color, QColor(0, 0, 255));
        QCOMPARE(surface->texts[1].font.name, QString("Symbol"));
        QCOMPARE(surface->texts[1].font.size, indexSize);
        QCOMPARE(surface->texts[1].font.weight, 700);
    }

    void lineSettingsConvertWidthAndColour()
    {
        float width = 0;
        std::int32_t colour = 0;
        // In mode 1 the width 1 is kept as is and gives a draw width of 1. In mode 0 a width in
        // millimetres is converted to pixels, written back into width and rounded for the surface,
        // so 2 mm becomes 2 × pixelsPerMmX. The colour set here applies to later lines.
        grafik->LINIENEINSTELLUNGEN(1, width, colour);
        QCOMPARE(width, 1.0f);
        QCOMPARE(surface->drawWidth(), 1);
        QCOMPARE(surface->drawStyle(), 1);

        width = 2;
        colour = DrawingSurface::RGB(255, 0, 0);
        grafik->LINIENEINSTELLUNGEN(0, width, colour);
        QCOMPARE(width, float(2 * surface->pixelsPerMmX()));
        QCOMPARE(surface->drawWidth(), int(std::lround(width)));
        surface->line(0, 0, 10, 0);
        QCOMPARE(surface->lines[0].color, QColor(255, 0, 0));
    }

    void plainTextRemovesTheTags()
    {
        // plainText drops every tag, and a character tag adds nothing, so "{c,65}x" gives "x". An
        // unclosed brace drops the rest of the string.
        QCOMPARE(TextMarkup::plainText("{g,1}r{t,1}w = "), QString("rw = "));
        QCOMPARE(TextMarkup::plainText("m{t,1}1"), QString("m1"));
        QCOMPARE(TextMarkup::plainText("{c,65}x"), QString("x"));
        QCOMPARE(TextMarkup::plainText("a{b"), QString("a"));
    }

    void identifiesTheActiveRecord_data()
    {
        // A clsGRAFIK built on a connection takes as EID the ID of the E1 row whose AKT flag is
        // set, 8 here, and 0 when no row is active.
        QTest::addColumn<bool>("secondActive");
        QTest::addColumn<int>("id");
        QTest::newRow("active record") << true << 8;
        QTest::newRow("none active") << false << 0;
    }

    void identifiesTheActiveRecord()
    {
        QFETCH(bool, secondActive);
        QFETCH(int, id);
        QTemporaryDir dir;
        const QString path = dir.filePath("VALDOR.mdb");
        // A fresh project database in a temporary directory, removed when dir goes out of scope.
        Schema::createProjectDatabase(path);
        Connection cnnX;
        cnnX.open(Connection::connectionString(path));
        // Values bind to the ? placeholders in order: ID, KEN, AKT. Row 3 is always inactive; row
        // 8's flag comes from the data row.
        const QString insert = "INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (?,?,?)";
        cnnX.execute(insert, {Value(std::int32_t(3)), Value("TE0003"), Value(false)});
        cnnX.execute(insert, {Value(std::int32_t(8)), Value("TE0008"), Value(secondActive)});
        clsGRAFIK drawing(&cnnX);
        QCOMPARE(drawing.EID(), id);
        QCOMPARE(drawing.EIDOBJEKT(), short(11));
    }

    void pdfPageShowsGreekIndexAndExponent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("grafik.pdf");
        {
            PrinterSurface printer(path, false);
            printer.setPaperSize(PrinterSurface::PaperA4);
            printer.setOrientation(PrinterSurface::Portrait);
            printer.setScaleMode(DrawingSurface::Millimeter);
            clsGRAFIK onPaper;
            onPaper.setEOBJEKT(&printer);
            onPaper.SCHRIFTEINSTELLUNGEN("", 12, false, false, false, 0);
            // Greek and index runs, an exponent number and a right-aligned degree sign, in 12 pt
            // on an A4 page.
            QString density = "{g,1}r{t,1}d = 1.650 g/cm³";
            onPaper.TEXT(20, 20, density, 0, 0, 0, 0);
            QString number = "2.5E+04";
            onPaper.TEXT(20, 40, number, 0, 0, 0, 0);
            QString degrees = "20{c,176}C";
            onPaper.TEXT(190, 60, degrees, 0, 0, 2, 0);
            printer.endDoc();
        }
        QString text;
        QVERIFY(pdfText(path, text));
        // The Symbol-face "r" must come back from the PDF as the Greek letter, joined with the
        // following runs in one string.
        QVERIFY2(text.contains("ρd = 1.650 g/cm³"), qPrintable(text));
        QVERIFY2(text.contains("2.5*10") && text.contains("+04"), qPrintable(text));
        QVERIFY2(text.contains("20°C"), qPrintable(text));
        QVERIFY(dialogs->shown().isEmpty());
    }
};

VALDOR_TEST_MAIN(clsGRAFIK_test)
#include "clsGRAFIK_test.moc"
