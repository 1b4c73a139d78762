// The status-bar panel and the help viewer of the platform layer.
#include "HelpViewer.h"
#include "RuntimeError.h"
#include "StatusPanel.h"
#include "TestMain.h"

#include <QDialog>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>

// The slots are defined outside the class. Each help-viewer slot closes the single current viewer,
// so the next slot starts without one.
class StatusPanelTest : public QObject {
    Q_OBJECT
private slots:
    void reportsPressAndClick_data();
    void reportsPressAndClick();
    void bevel();
    void helpViewerMissingFile();
    void helpViewerTopicAndReuse();
    void helpViewerAboveModalWindow();
};

// The press is always at (5,5). The release at x 500 lies beyond the 400-pixel bar, so it lands
// outside the panel.
void StatusPanelTest::reportsPressAndClick_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("left, released inside") << int(Qt::LeftButton) << QPoint(5, 5) << true;
    QTest::newRow("left, released outside") << int(Qt::LeftButton) << QPoint(500, 5) << false;
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(5, 5) << false;
}

void StatusPanelTest::reportsPressAndClick()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    QFETCH(bool, clicked);
    QStatusBar bar;
    auto* first = new StatusPanel(7, &bar);
    first->setText("leer");
    auto* panel = new StatusPanel(11, &bar);
    panel->setText("Drucken");
    // The first panel takes the stretch, so the tested panel does not start at the bar's left edge
    // and its left() offset counts.
    bar.addWidget(first, 1);
    bar.addWidget(panel);
    bar.resize(400, 30);
    bar.show();
    QSignalSpy down(panel, &StatusPanel::mouseDown);
    QSignalSpy click(panel, &StatusPanel::clicked);
    QTest::mousePress(panel, Qt::MouseButton(button), {}, QPoint(5, 5));
    QTest::mouseRelease(panel, Qt::MouseButton(button), {}, release);
    // Only the left button emits mouseDown. Its first argument is the index given at construction,
    // 11.
    if (button == Qt::LeftButton) {
        QCOMPARE(down.size(), 1);
        QCOMPARE(down[0][0].toInt(), 11);
        // The position is the status bar's: the panel's left edge plus the offset in it.
        QCOMPARE(down[0][1].toInt(), panel->left() + 5);
    } else {
        QCOMPARE(down.size(), 0);
    }
    // clicked fires only for a left press that is also released inside the panel.
    QCOMPARE(click.size(), clicked ? 1 : 0);
    if (clicked)
        QCOMPARE(click[0][0].toInt(), 11);
}

void StatusPanelTest::bevel()
{
    // The default bevel Inset shows as a sunken frame, and Raised shows as a raised one.
    StatusPanel panel(8);
    QCOMPARE(panel.bevel(), StatusPanel::Bevel::Inset);
    QCOMPARE(panel.frameShadow(), QFrame::Sunken);
    panel.setBevel(StatusPanel::Bevel::Raised);
    QCOMPARE(panel.bevel(), StatusPanel::Bevel::Raised);
    QCOMPARE(panel.frameShadow(), QFrame::Raised);
}

void StatusPanelTest::helpViewerMissingFile()
{
    QTemporaryDir dir;
    try {
        HelpViewer::open(dir.filePath("VALDOR.hlp"), "?/Hilfe");
        QFAIL("no error for a missing help file");
    } catch (const RuntimeError& error) {
        // A missing file is reported as error number 53, and no viewer is left behind.
        QCOMPARE(error.number(), 53L);
    }
    QVERIFY(!HelpViewer::current());
}

void StatusPanelTest::helpViewerTopicAndReuse()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VALDOR.hlp");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<html><body><h1>Inhalt</h1>");
    // 200 paragraphs before the anchor topic-34 put it far enough down that jumping to it must
    // move the scroll bar off 0.
    for (int i = 0; i < 200; ++i)
        out.write("<p>Absatz</p>");
    out.write("<h2><a name=\"topic-34\"></a>Komprimieren</h2><p>Text</p>");
    for (int i = 0; i < 50; ++i)
        out.write("<p>Absatz</p>");
    out.write("</body></html>");
    out.close();

    HelpViewer* contents = HelpViewer::open(file, "?/Hilfe");
    QCOMPARE(contents->topic(), 0);
    QCOMPARE(contents->browser()->verticalScrollBar()->value(), 0);
    // A second open of the same file returns the same viewer, now on topic 34 and scrolled to it.
    HelpViewer* topic = HelpViewer::open(file, "?/Hilfe", 34);
    QCOMPARE(topic, contents);
    QCOMPARE(topic->topic(), 34);
    QVERIFY(topic->browser()->verticalScrollBar()->value() > 0);
    HelpViewer::closeCurrent();
    // The test waits because the current viewer may not be cleared at once.
    QTRY_VERIFY(!HelpViewer::current());
}

void StatusPanelTest::helpViewerAboveModalWindow()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VALDOR.hlp");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<html><body>Hilfe</body></html>");
    out.close();

    QDialog question;
    question.setModal(true);
    question.show();
    // Waits until the dialog really is the active modal widget before opening help over it.
    QTRY_COMPARE(QApplication::activeModalWidget(), &question);
    HelpViewer* viewer = HelpViewer::open(file, "?/Hilfe", 34);
    // A window of the modal one, so the modal window does not block it.
    QCOMPARE(viewer->parentWidget(), &question);
    // It stays a separate top-level window even though the dialog is its parent.
    QVERIFY(viewer->isWindow());
    QVERIFY(viewer->isVisible());
    question.close();
    HelpViewer::closeCurrent();
}

VALDOR_TEST_MAIN(StatusPanelTest)
#include "StatusPanel_test.moc"
