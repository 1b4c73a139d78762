// The graphics of the input data: "&Eingabegrafik" and its page mdiGRAFIK —
// the specimens as markers against the saturation lines, a point above its
// 100 % line in the warning colour and in the note, the specimens left out,
// the legend and line sets of several records, labels clear of each other,
// of the markers and of the lines, and the printed sheet.
#include "MainWindowFixture.h"
#include "PageCommands.h"
#include "PdfText.h"
#include "PrinterSurface.h"
#include "RecordingSurface.h"
#include "SampleCalculation.h"
#include "SaturationDiagramDrawer.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "mdiGRAFIK.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
SampleSpecimen specimen(float m1, float m2, float mc, const Value& volume)
{
    return {m1, m2, mc, Value(), Value(), volume};
}

// The record with its results as the calculation stores them.
void addCalculated(Connection& db, std::int32_t id, const QString& code, float rhs, float rhw,
                   const QList<SampleSpecimen>& specimens, bool active = true)
{
    addRecord(db, id, code, rhs, rhw, specimens, active);
    for (qsizetype i = 0; i < specimens.size(); ++i) {
        const SampleSpecimen& s = specimens[i];
        const double volume = s.V.isEmpty() ? 0 : s.V.toDouble();
        const auto r = SampleCalculation::calculate({s.M1.toSingle(), s.M2.toSingle(), s.MC.toSingle(), volume, rhs, rhw});
        using R = SampleCalculation;
        db.execute("INSERT INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR],[RHSR],[WSR]) VALUES (?,?,?,?,?,?,?,?,?)",
                   {Value(id), Value(std::int16_t(i)), Value(r.values[R::RH]), Value(r.values[R::RHD]),
                    Value(r.values[R::W]), Value(r.values[R::E]), Value(r.values[R::SR]), Value(r.values[R::RHSR]),
                    Value(r.values[R::WSR])});
    }
    db.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,0)", {Value(id)});
}

// w 25 %: ρd 1.455 (Sr 81 %), 1.778 (above the 100 % line at 1.594), 1.333;
// the fourth without volume.
QList<SampleSpecimen> sample()
{
    return {specimen(120, 100, 20, 55.0f), specimen(120, 100, 20, 45.0f), specimen(118, 100, 20, 60.0f),
            specimen(119, 100, 20, Value())};
}

mdiGRAFIK* shownDiagram(frmMAIN& window)
{
    QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
    auto* page = active ? dynamic_cast<mdiGRAFIK*>(active->widget()) : nullptr;
    return page && active->isVisible() ? page : nullptr;
}

QColor colour(std::int32_t rgb)
{
    return DrawingSurface::color(rgb);
}

// The recorded texts that are running numbers (digits only, in the numbers' size).
QList<RecordingSurface::Text> numberLabels(const RecordingSurface& surface)
{
    QList<RecordingSurface::Text> list;
    for (const RecordingSurface::Text& t : surface.texts) {
        bool digits = !t.text.isEmpty();
        for (QChar c : t.text)
            digits = digits && c.isDigit();
        if (digits && t.font.size == 7)
            list << t;
    }
    return list;
}

QRectF rectOf(const RecordingSurface::Text& t)
{
    return QRectF(t.topLeft, t.size);
}

// Whether a line segment passes through a rectangle (sampled finely).
bool crosses(const RecordingSurface::Line& line, const QRectF& rect)
{
    for (int k = 0; k <= 50; ++k)
        if (rect.contains(line.from + (line.to - line.from) * (k / 50.0)))
            return true;
    return false;
}
}

class mdiGRAFIK_test : public QObject {
    Q_OBJECT
private slots:
    void menuShowsTheDiagram();
    void pointAboveTheLineInWarningColourAndNote();
    void severalRecords_data();
    void severalRecords();
    void labelsClearOfEachOther();
    void printedSheet_data();
    void printedSheet();
};

void mdiGRAFIK_test::menuShowsTheDiagram()
{
    MainWindowFixture fixture;
    frmMAIN& window = *fixture.window;
    addCalculated(fixture.cnnX(), 1, "B1", 2.65f, 1.0f, sample());
    fixture.choose("mnuEINGABEGRAFIK");
    mdiGRAFIK* page = shownDiagram(window);
    QVERIFY(page);
    QCOMPARE(window.state(), frmMAIN::State::Page);
    QVERIFY(!window.action("mnuDATEI")->isEnabled());
    for (int number : {10, 11, 12, 13, 15})
        QVERIFY(window.panel(number)->isVisible());
    QVERIFY(window.context().GEAENDERT);
    QVERIFY(fixture.dialogs.shown().isEmpty());
    QCOMPARE(page->diagram().pointCount(), 3);
    QCOMPARE(page->diagram().leftOut(), 1);
    QVERIFY(page->drawer().plotArea().width() > 150);
    // The layout dialog's choices, as on the result pages.
    page->KONTEXT(false, false, DrawingSurface::RGB(255, 255, 255), DrawingSurface::RGB(255, 255, 224));
    QVERIFY(!page->headerShown());
    QCOMPARE(page->picture()->image().pixelColor(2, 2), QColor(255, 255, 224));
    // A page of the page list, after the result pages.
    fixture.choose("mnuBERECHNEN");
    const QList<QMdiSubWindow*> pages = PageCommands::pageList(*window.mdiArea());
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0]->widget()->objectName(), QString("mdiSEITE1"));
    QCOMPARE(pages[1]->widget()->objectName(), QString("mdiGRAFIK"));
    // "Schließen" closes it with the others.
    window.stbMAIN_PanelClick(15);
    QVERIFY(PageCommands::pageList(*window.mdiArea()).isEmpty());
}

void mdiGRAFIK_test::pointAboveTheLineInWarningColourAndNote()
{
    MainWindowFixture fixture;
    addCalculated(fixture.cnnX(), 1, "B1", 2.65f, 1.0f, sample());
    fixture.choose("mnuEINGABEGRAFIK");
    mdiGRAFIK* page = shownDiagram(*fixture.window);
    QVERIFY(page);
    const SaturationDiagram::Record& record = page->diagram().records().front();
    QCOMPARE(page->diagram().above(record, record.specimens[1]), true);
    QCOMPARE(page->diagram().above(record, record.specimens[0]), false);

    RecordingSurface surface(QSizeF(240, 130));
    surface.setScaleMode(DrawingSurface::Millimeter);
    SaturationDiagramDrawer drawer;
    drawer.draw(surface, page->diagram(), QRectF(3, 3, 234, 124));
    // Filled discs: the point above in the warning colour, the others in the record's.
    QList<QColor> fills;
    for (const RecordingSurface::Circle& c : surface.circles)
        fills << c.fill;
    QCOMPARE(fills.count(colour(SaturationDiagramDrawer::warningColour())), 1);
    QCOMPARE(fills.count(colour(SaturationDiagramDrawer::markerColour(0))), 2);
    // Its running number in the warning colour too.
    REQUIRE_TEXT(one, surface, "1");
    QCOMPARE(one->color, colour(SaturationDiagramDrawer::warningColour()));
    REQUIRE_TEXT(zero, surface, "0");
    QCOMPARE(zero->color, QColor(Qt::black));
    // Axis titles and the lines' labels in the markup.
    for (const char* text : {"w [%]", " = 100 %", " = 90 %", " = 80 %"})
        QVERIFY2(surface.find(QString::fromUtf8(text)), text);
    QCOMPARE(surface.rotated.size() > 0, true);

    // The note line: the point above the line, the specimen without volume.
    QTemporaryDir dir;
    {
        PrinterSurface printer(dir.filePath("g.pdf"), false);
        page->DRUCKEN(printer);
    }
    QString text;
    QVERIFY(pdfText(dir.filePath("g.pdf"), text));
    QVERIFY2(text.contains(QString::fromUtf8("Sr über 100 % bei Lfd. Nr. 1")), qPrintable(text));
    QVERIFY2(text.contains("1 Probe ohne Volumen nicht dargestellt"), qPrintable(text));
}

void mdiGRAFIK_test::severalRecords_data()
{
    QTest::addColumn<float>("secondGrainDensity");
    QTest::addColumn<int>("lineSets");
    QTest::newRow("one grain density: one set") << 2.65f << 1;
    QTest::newRow("two grain densities: two sets, labelled") << 2.72f << 2;
}

void mdiGRAFIK_test::severalRecords()
{
    QFETCH(float, secondGrainDensity);
    QFETCH(int, lineSets);
    MainWindowFixture fixture;
    Connection& db = fixture.cnnX();
    addCalculated(db, 1, "B1", 2.65f, 1.0f, {specimen(120, 100, 20, 55.0f), specimen(121, 100, 20, 56.0f)});
    addCalculated(db, 2, "B2", secondGrainDensity, 1.0f, {specimen(118, 100, 20, 58.0f)});
    addCalculated(db, 3, "B3", 2.70f, 1.0f, {specimen(118, 100, 20, 58.0f)}, false);
    fixture.dialogs.answerInput("Reihe A");
    fixture.choose("mnuEINGABEGRAFIK");
    // The multiple evaluation's comment, asked for as "&MBerechnen" asks.
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    mdiGRAFIK* page = shownDiagram(*fixture.window);
    QVERIFY(page);
    QCOMPARE(fixture.window->state(), frmMAIN::State::MultiplePage);
    QCOMPARE(page->diagram().records().size(), std::size_t(2));
    QCOMPARE(page->diagram().lineSets().size(), lineSets);

    RecordingSurface surface(QSizeF(240, 130));
    surface.setScaleMode(DrawingSurface::Millimeter);
    SaturationDiagramDrawer drawer;
    drawer.draw(surface, page->diagram(), QRectF(3, 3, 234, 124));
    // The legend: each code beside its record's marker; the second record's
    // markers are filled squares in its colour.
    REQUIRE_TEXT(b1, surface, "B1");
    REQUIRE_TEXT(b2, surface, "B2");
    QVERIFY(!surface.find("B3"));
    QVERIFY(b1->bottom() < drawer.plotArea().top());
    QCOMPARE(SaturationDiagramDrawer::markerShape(1), 1);
    int squares = 0;
    for (const RecordingSurface::Box& box : surface.boxes)
        if (box.fill == colour(SaturationDiagramDrawer::markerColour(1)) && box.rect.width() < 1.5)
            ++squares;
    QCOMPARE(squares, 2);   // the legend's and the point's
    // One set: labels without the grain density; two: each with its own.
    int full = 0;
    for (const RecordingSurface::Text& t : surface.texts)
        full += t.text.startsWith(" = 100 %");
    QCOMPARE(full, lineSets);
    QCOMPARE(bool(surface.find(" = 2,720")), lineSets == 2);
    QCOMPARE(bool(surface.find(" = 2,650")), lineSets == 2);
}

void mdiGRAFIK_test::labelsClearOfEachOther()
{
    // A dense cloud: labels that find no clear place are left out, the others
    // overlap neither each other, nor a marker, nor a line.
    std::vector<SaturationDiagram::Specimen> specimens;
    for (int i = 0; i < 300; ++i)
        specimens.push_back({i, 0.15 + 0.10 * ((i * 37) % 100) / 100.0, 1.55 + 0.25 * ((i * 53) % 100) / 100.0});
    SaturationDiagram::Record record;
    record.code = "B1";
    record.rhoS = 2.65;
    record.rhoW = 1.0;
    record.specimens = specimens;
    const SaturationDiagram diagram({record});
    RecordingSurface surface(QSizeF(267, 143));
    surface.setScaleMode(DrawingSurface::Millimeter);
    SaturationDiagramDrawer drawer;
    drawer.draw(surface, diagram, QRectF(0, 0, 267, 143));
    const QList<RecordingSurface::Text> labels = numberLabels(surface);
    QVERIFY(labels.size() > 20);
    QCOMPARE(labels.size() + drawer.unlabelled(), 300);
    QList<QRectF> markers;
    for (const RecordingSurface::Circle& c : surface.circles)
        markers << QRectF(c.centre.x() - c.radius, c.centre.y() - c.radius, 2 * c.radius, 2 * c.radius);
    QList<RecordingSurface::Line> curves;
    for (const RecordingSurface::Line& l : surface.lines)
        if (l.color == QColor(70, 70, 70))
            curves << l;
    QVERIFY(!curves.isEmpty());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QRectF r = rectOf(labels[i]).adjusted(0.05, 0.05, -0.05, -0.05);
        QVERIFY(drawer.plotArea().contains(r));
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            QVERIFY(!r.intersects(rectOf(labels[j])));
        for (const QRectF& m : markers)
            QVERIFY(!r.intersects(m));
        for (const RecordingSurface::Line& l : curves)
            QVERIFY(!crosses(l, r));
    }
    // The lines' labels beside the plot do not overlap each other.
    QList<QRectF> lineLabels;
    for (const RecordingSurface::Text& t : surface.texts)
        if (t.topLeft.x() > drawer.plotArea().right() && t.text == "S")
            lineLabels << rectOf(t);
    QCOMPARE(lineLabels.size(), 3);
    for (qsizetype i = 0; i < lineLabels.size(); ++i)
        for (qsizetype j = i + 1; j < lineLabels.size(); ++j)
            QVERIFY(!lineLabels[i].adjusted(0, 0.05, 0, -0.05).intersects(lineLabels[j]));
}

void mdiGRAFIK_test::printedSheet_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("tick");
    QTest::newRow("German") << "de" << "1 Probe ohne Volumen nicht dargestellt" << "1,5";
    QTest::newRow("English") << "en" << "1 specimen without volume not shown" << "1.5";
}

void mdiGRAFIK_test::printedSheet()
{
    QFETCH(QString, language);
    MainWindowFixture fixture(language);
    addCalculated(fixture.cnnX(), 1, "B1", 2.65f, 1.0f, sample());
    fixture.choose("mnuEINGABEGRAFIK");
    mdiGRAFIK* page = shownDiagram(*fixture.window);
    QVERIFY(page);
    QTemporaryDir dir;
    const QString file = dir.filePath("g.pdf");
    {
        PrinterSurface printer(file, false);
        page->DRUCKEN(printer);
    }
    QString text;
    QVERIFY(pdfText(file, text));
    // One sheet with header, axes, lines and the note.
    QCOMPARE(text.count('\f'), 1);
    for (const QString& expected : {QString("Datensatz B1"), QString("w [%]"), QString::fromUtf8("[g/cm³]"),
                                    QString::fromUtf8("= 100 %"), QString::fromUtf8("= 80 %")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " in: " + text));
    // The note in the interface's language; the ticks with its decimal separator.
    QFETCH(QString, leftOut);
    QFETCH(QString, tick);
    QVERIFY2(text.contains(leftOut), qPrintable(text));
    QVERIFY2(text.contains(tick), qPrintable(text));
}

VALDOR_TEST_MAIN(mdiGRAFIK_test)
#include "mdiGRAFIK_test.moc"
