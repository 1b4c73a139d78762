// clsKOPFFUSS: header and footer in millimetres on the screen (7.5 mm top
// and bottom) and on A4 landscape (15 mm), the codes line with one, three
// and too many codes, scales kept, and a real PDF page read back.
#include "Clock.h"
#include "PdfText.h"
#include "PrinterSurface.h"
#include "RecordingSurface.h"
#include "ScriptedDialogService.h"
#include "TestMain.h"
#include "clsKOPFFUSS.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
// Absolute tolerance in millimetres for near().
constexpr double Tolerance = 1e-4;

bool near(double a, double b)
{
    return std::fabs(a - b) < Tolerance;
}

// Pins Clock::now so the footer's date and time are known strings. It is installed in init and
// removed in cleanup.
class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)); }
};

// Plain Arial of the given size, bold on request, for comparing run fonts.
SurfaceFont arial(double size, bool bold = false)
{
    SurfaceFont font;
    font.size = size;
    font.setBold(bold);
    return font;
}

// Builds codes from TE0001 up to the count, padded to four digits; a count of 80 ends with TE0080.
QStringList numberedCodes(int count)
{
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << QString("TE%1").arg(i, 4, 10, QChar('0'));
    return codes;
}
}

// Each test draws the header and footer on its own surface, then finds runs by their text and
// checks where they sit in millimetres.
class clsKOPFFUSS_test : public QObject {
    Q_OBJECT

private:
    ScriptedDialogService* dialogs = nullptr;
    // A member, so it outlives every test that installs it by pointer.
    FixedClock clock;

    // Sets up the header and footer as the result pages do.
    void draw(RecordingSurface& surface, QSizeF frameMm, bool screen, const QStringList& codes,
              const QString& comment = "Probe aus Bohrung 3", bool pageNumber = true)
    {
        clsKOPFFUSS header;
        header.AUSGABEOBJEKT(frameMm, surface);
        header.BEARBEITER("Dr. Muster");
        header.COPYRIGHT("Copyright © 2026 Bodenlabor");
        // pageNumber decides whether the "Seite n/m" run is drawn; see
        // emptyCommentAndNoPageNumber.
        header.EBOKFS(pageNumber);
        header.KENNZEICHNUNG(codes);
        header.KOMMENTAR(comment);
        header.RANDABSTAND(15);
        if (screen) {
            header.RANDABSTAND("oben", 7.5f);
            header.RANDABSTAND("unten", 7.5f);
        }
        header.SEITE(1);
        header.SEITENANZAHL(1);
        header.PROGRAMMIERER("A. Entwickler");
        header.PROJEKT("TE0000.00");
        header.UEBERSCHRIFT("Valdor");
        header.KOPFFUSSZEILE();
    }

    double width(const RecordingSurface& s, const QString& text, const SurfaceFont& font) const
    {
        return s.measureMm(text, font).width();
    }
    double height(const RecordingSurface& s, const QString& text, const SurfaceFont& font) const
    {
        return s.measureMm(text, font).height();
    }

private slots:
    void init()
    {
        dialogs = new ScriptedDialogService;
        Clock::install(&clock);
        // Layout expectations use the German short date and time. dateWithTheWholeYear changes the
        // default locale, so it is set again before every test.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void cleanup()
    {
        // Uninstalls the clock before the fixture goes away, so nothing keeps a pointer to it.
        Clock::install(nullptr);
        delete dialogs;
    }

    void layout_data()
    {
        // The screen row draws on a 280 by 170 mm surface but passes a 290 by 175 mm frame. Every
        // expected position is computed from the frame, so the frame, not the surface, decides the
        // layout.
        QTest::addColumn<QSizeF>("surfaceMm");
        QTest::addColumn<QSizeF>("frameMm");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::newRow("screen") << QSizeF(280, 170) << QSizeF(290, 175) << true << 7.5 << 7.5;
        QTest::newRow("A4 landscape") << QSizeF(297, 210) << QSizeF(297, 210) << false << 15.0 << 15.0;
    }

    void layout()
    {
        QFETCH(QSizeF, surfaceMm);
        QFETCH(QSizeF, frameMm);
        QFETCH(bool, screen);
        QFETCH(double, top);
        QFETCH(double, bottom);
        RecordingSurface surface(surfaceMm, "mdiSEITE1");
        draw(surface, frameMm, screen, {"TE0001"});
        // W and H come from the frame; L and R are the 15 mm side margins.
        const double W = frameMm.width(), H = frameMm.height(), L = 15, R = 15;

        REQUIRE_TEXT(title, surface, "Valdor");
        QCOMPARE(title->font, arial(16, true));
        QVERIFY(near(title->topLeft.x(), L) && near(title->topLeft.y(), top));
        const double h16 = height(surface, "Valdor", arial(16, true));
        const double h10 = height(surface, "TE0001", arial(10));

        REQUIRE_TEXT(codes, surface, "Datensatz TE0001");
        QCOMPARE(codes->font, arial(10));
        // The codes line sits 9 mm below the title's top, and the comment sits one and a half 10
        // pt line heights below that.
        QVERIFY(near(codes->topLeft.x(), L) && near(codes->topLeft.y(), top + 9));
        REQUIRE_TEXT(comment, surface, "Probe aus Bohrung 3");
        QVERIFY(near(comment->topLeft.x(), L) && near(comment->topLeft.y(), top + 9 + 1.5 * h10));

        REQUIRE_TEXT(project, surface, "Projekt TE0000.00");
        QVERIFY(near(project->right(), W - R));
        // The project's top is top + h16 - h10, so its bottom lines up with the bottom of the 16
        // pt title.
        QVERIFY(near(project->topLeft.y(), top + h16 - h10));
        REQUIRE_TEXT(page, surface, "Seite 1/1");
        // The page number is placed left of the project by the width of fifteen spaces plus its
        // own text, so its right end stops fifteen space widths short of the project.
        QVERIFY(near(page->topLeft.x(), project->topLeft.x() - width(surface, QString(15, ' ') + "Seite 1/1", arial(10))));
        QVERIFY(near(page->topLeft.y(), project->topLeft.y()));

        const double lh = height(surface, "A. Entwickler", arial(7));
        const double yF = H - bottom;
        REQUIRE_TEXT(developer, surface, "Programmentwicklung: A. Entwickler");
        REQUIRE_TEXT(copyright, surface, "Copyright © 2026 Bodenlabor");
        QCOMPARE(developer->font, arial(7));
        const double right = W - R - std::max(developer->size.width(), copyright->size.width());
        QVERIFY(near(developer->topLeft.x(), right) && near(developer->bottom(), yF));
        // The footer's second line ends one 7 pt line height below H minus the bottom margin,
        // inside the margin.
        QVERIFY(near(copyright->topLeft.x(), right) && near(copyright->bottom(), yF + lh));

        const double xC = (L + W - R - copyright->size.width()) / 2;
        REQUIRE_TEXT(date, surface, "13.12.2026");
        REQUIRE_TEXT(time, surface, "14:05");
        QVERIFY(near(date->topLeft.x() + date->size.width() / 2, xC) && near(date->bottom(), yF));
        QVERIFY(near(time->topLeft.x() + time->size.width() / 2, xC) && near(time->bottom(), yF + lh));

        REQUIRE_TEXT(editor, surface, "Bearbeiter: Dr. Muster");
        QVERIFY(near(editor->topLeft.x(), L) && near(editor->bottom(), yF));
        QVERIFY(dialogs->shown().isEmpty());
    }

    void codesLine_data()
    {
        // One code gives the singular label, several give the plural joined by commas, and a list
        // holding only an empty code draws no codes line at all.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("line");
        QTest::newRow("one code") << QStringList{"TE0001"} << "Datensatz TE0001";
        QTest::newRow("three codes") << QStringList{"TE0001", "TE0002", "TE0003"}
                                     << "Datensätze TE0001, TE0002, TE0003";
        QTest::newRow("no code") << QStringList{""} << "";
    }

    void codesLine()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, line);
        RecordingSurface surface(QSizeF(297, 210), "Printer");
        draw(surface, QSizeF(297, 210), false, codes);
        const auto* codesLine = surface.find(line);
        // find returns null when no run has exactly that text.
        QCOMPARE(codesLine != nullptr, !line.isEmpty());
        if (line.isEmpty())
            for (const auto& text : surface.texts)
                QVERIFY(!text.text.startsWith("Datensatz"));
    }

    void tooManyCodesEndWithDots_data()
    {
        // 80 codes in two forms, TE plus four digits and WM plus six digits, across frames from
        // 120 to 420 mm, so the cut falls at different places.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<double>("frameWidth");
        QStringList longCodes;
        for (int i = 1; i <= 80; ++i)
            longCodes << QString("WM%1").arg(i * 7919 % 1000000, 6, 10, QChar('0'));
        for (const double width : {120.0, 160.0, 200.0, 240.0, 297.0, 350.0, 420.0}) {
            QTest::newRow(qPrintable(QString("TE codes, %1 mm").arg(width))) << numberedCodes(80) << width;
            QTest::newRow(qPrintable(QString("eight characters, %1 mm").arg(width))) << longCodes << width;
        }
    }

    void tooManyCodesEndWithDots()
    {
        // Codes are added in order until the next one would push the line past the width left by
        // the two side margins; the line then ends with ", ..." in place of the rest.
        QFETCH(QStringList, codes);
        QFETCH(double, frameWidth);
        RecordingSurface surface(QSizeF(frameWidth, 210), "Printer");
        draw(surface, QSizeF(frameWidth, 210), false, codes);
        // Takes the last run that starts with the plural label.
        const RecordingSurface::Text* line = nullptr;
        for (const auto& text : surface.texts)
            if (text.text.startsWith("Datensätze "))
                line = &text;
        QVERIFY(line);
        QVERIFY(line->text.endsWith(", ..."));
        // Drops the label and the five-character tail ", ..." to recover the codes shown.
        const QString shown = line->text.mid(QString("Datensätze ").size()).chopped(5);
        const QStringList shownCodes = shown.split(", ");
        QVERIFY(shownCodes.size() > 1 && shownCodes.size() < codes.size());
        QCOMPARE(shownCodes, codes.mid(0, shownCodes.size()));
        // The whole line stays between the margins; one more code would not have.
        const double available = frameWidth - 30;
        QVERIFY(near(line->topLeft.x(), 15));
        QVERIFY2(line->size.width() <= available, qPrintable(QString::number(line->size.width() - available)));
        const QString longer = "Datensätze " + shown + ", " + codes[shownCodes.size()] + ", ...";
        QVERIFY(width(surface, longer, arial(10)) > available);
    }

    // A result sheet is a dated record: the short date of the locale with
    // the year in four digits.
    void dateWithTheWholeYear_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "13.12.2026";
        QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/13/2026";
        QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "13/12/2026";
    }

    void dateWithTheWholeYear()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        // Changes the default locale for this row only; init resets it to German.
        QLocale::setDefault(locale);
        RecordingSurface surface(QSizeF(297, 210), "Printer");
        draw(surface, QSizeF(297, 210), false, {"TE0001"});
        QVERIFY2(surface.find(date), qPrintable(date));
    }

    // Codes, comment, project and responsible person are what somebody
    // typed: they print as typed, braces and all, without a message.
    void typedTextsPrintAsTyped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("comment");
        // The last two rows would be errors if read as markup: clsGRAFIK::TEXT rejects a negative
        // count and a code above 255. Here they print verbatim.
        QTest::newRow("braces in the comment") << "TE0001" << "Probe {a} aus 3 m";
        QTest::newRow("character code beyond 255") << "TE0001" << "Ton {c,256}";
        QTest::newRow("markup in the code") << "{h,-1}" << "Kies";
        QTest::newRow("lone brace in the code") << "B{1" << "Sand";
    }

    void typedTextsPrintAsTyped()
    {
        QFETCH(QString, code);
        QFETCH(QString, comment);
        RecordingSurface surface(QSizeF(297, 210), "Printer");
        draw(surface, QSizeF(297, 210), false, {code}, comment);
        REQUIRE_TEXT(codes, surface, "Datensatz " + code);
        REQUIRE_TEXT(typed, surface, comment);
        QCOMPARE(typed->font, arial(10));
        QVERIFY(near(codes->topLeft.x(), 15) && near(typed->topLeft.x(), 15));
        QVERIFY(dialogs->shown().isEmpty());
    }

    void emptyCommentAndNoPageNumber()
    {
        // With an empty comment and page numbers off, no run is empty and none starts with
        // "Seite". The project still ends at the right margin, and the codes line stays 9 mm below
        // the 15 mm top margin.
        RecordingSurface surface(QSizeF(297, 210), "Printer");
        draw(surface, QSizeF(297, 210), false, {"TE0001"}, "", false);
        for (const auto& text : surface.texts) {
            QVERIFY(!text.text.startsWith("Seite"));
            QVERIFY(!text.text.isEmpty());
        }
        REQUIRE_TEXT(project, surface, "Projekt TE0000.00");
        QVERIFY(near(project->right(), 297 - 15));
        REQUIRE_TEXT(codes, surface, "Datensatz TE0001");
        QVERIFY(near(codes->topLeft.y(), 15 + 9));
    }

    void otherScalesAreKept_data()
    {
        // Two scales other than millimetres. The header must hand the surface back in the same
        // scale and still place its text by millimetres on the sheet.
        QTest::addColumn<int>("mode");
        QTest::newRow("user-defined") << int(DrawingSurface::User);
        QTest::newRow("twips") << int(DrawingSurface::Twip);
    }

    void otherScalesAreKept()
    {
        QFETCH(int, mode);
        RecordingSurface surface(QSizeF(297, 210), "Printer");
        // User mode is entered through scale() with its own corner coordinates; the twip mode
        // through setScaleMode.
        if (mode == DrawingSurface::User)
            surface.scale(-100, 50, 900, 550);
        else
            surface.setScaleMode(mode);
        const DrawingSurface::ScaleState before = surface.scaleState();
        draw(surface, QSizeF(297, 210), false, {"TE0001"});
        const DrawingSurface::ScaleState after = surface.scaleState();
        // Every field of the scale state is compared, not just the mode.
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.left, before.left);
        QCOMPARE(after.top, before.top);
        QCOMPARE(after.width, before.width);
        QCOMPARE(after.height, before.height);
        // The margins are still 15 mm on the sheet.
        REQUIRE_TEXT(title, surface, "Valdor");
        QVERIFY(near(title->topLeft.x(), 15) && near(title->topLeft.y(), 15));
        REQUIRE_TEXT(project, surface, "Projekt TE0000.00");
        QVERIFY(near(project->right(), 297 - 15));
        REQUIRE_TEXT(editor, surface, "Bearbeiter: Dr. Muster");
        QVERIFY(near(editor->bottom(), 210 - 15));
    }

    void printedOnA4Landscape()
    {
        // Prints the header and footer on A4 landscape to a PDF and reads the text back. No EBOKFS
        // call is made, yet the page number is still expected beside the title.
        QTemporaryDir dir;
        const QString path = dir.filePath("page.pdf");
        {
            PrinterSurface printer(path, false);
            printer.setPaperSize(PrinterSurface::PaperA4);
            printer.setOrientation(PrinterSurface::Landscape);
            printer.setScaleMode(DrawingSurface::Millimeter);
            // In millimetre mode the landscape page must report 297 by 210 before it is used as
            // the frame.
            QVERIFY(near(printer.sizeMm().width(), 297) && near(printer.sizeMm().height(), 210));
            clsKOPFFUSS header;
            header.AUSGABEOBJEKT(printer.sizeMm(), printer);
            header.BEARBEITER("Dr. Muster");
            header.COPYRIGHT("Copyright © 2026 Bodenlabor");
            header.KENNZEICHNUNG(QStringList{"TE0001", "TE0002", "TE0003"});
            header.KOMMENTAR("Probe aus Bohrung 3");
            header.RANDABSTAND(15);
            header.PROGRAMMIERER("A. Entwickler");
            header.PROJEKT("TE0000.00");
            header.UEBERSCHRIFT("Valdor");
            header.KOPFFUSSZEILE();
            printer.endDoc();
        }
        QString text;
        QVERIFY(pdfText(path, text));
        const QStringList lines = text.split('\n');
        // Returns the first extracted line containing part, or an empty string, so a missing text
        // fails both the emptiness and the pattern checks.
        auto lineWith = [&](const QString& part) {
            for (const QString& line : lines)
                if (line.contains(part))
                    return line;
            return QString();
        };
        // Title, page number and project share one extracted line, in that order.
        QVERIFY2(lineWith("Valdor").contains(QRegularExpression("Valdor\\s+Seite 1/1\\s+Projekt TE0000.00")),
                 qPrintable(text));
        QVERIFY2(!lineWith("Datensätze TE0001, TE0002, TE0003").isEmpty(), qPrintable(text));
        QVERIFY2(!lineWith("Probe aus Bohrung 3").isEmpty(), qPrintable(text));
        QVERIFY2(lineWith("Bearbeiter").contains(
                     QRegularExpression("Bearbeiter: Dr. Muster\\s+13\\.12\\.2026\\s+Programmentwicklung: A. Entwickler")),
                 qPrintable(text));
        QVERIFY2(lineWith("14:05").contains(QRegularExpression("14:05\\s+Copyright © 2026 Bodenlabor")),
                 qPrintable(text));
        QVERIFY(dialogs->shown().isEmpty());
    }
};

VALDOR_TEST_MAIN(clsKOPFFUSS_test)
#include "clsKOPFFUSS_test.moc"
