// The start screen and the maker's address: texts by language, the layout in
// twips, the progress bar; the info dialog's developers line.
#include "TestMain.h"
#include "Twips.h"
#include "WorkingContext.h"
#include "clsADRESSE.h"
#include "frmINFO.h"
#include "mdiAUTOSTART.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace {
// Returns a marker naming the label instead of dereferencing null, so a failing QCOMPARE shows
// which label is missing.
QString labelText(const QWidget& form, const QString& name)
{
    const auto* label = form.findChild<QLabel*>(name);
    return label ? label->text() : QString("(missing %1)").arg(name);
}
}

class mdiAUTOSTARTTest : public QObject {
    Q_OBJECT
private slots:
    void addressByLanguage_data();
    void addressByLanguage();
    void labels_data();
    void labels();
    void layoutInTwips();
    void progressBar();
    void developers_data();
    void developers();
};

void mdiAUTOSTARTTest::addressByLanguage_data()
{
    QTest::addColumn<short>("sprache");
    QTest::addColumn<bool>("languageLines");
    QTest::newRow("German") << short(3) << true;
    QTest::newRow("English") << short(1) << true;
    // Only 3 and 1 have company lines; 2 and 0 leave FIRMA1, FIRMA2 and PLZ empty.
    QTest::newRow("neither") << short(2) << false;
    QTest::newRow("zero") << short(0) << false;
}

void mdiAUTOSTARTTest::addressByLanguage()
{
    QFETCH(short, sprache);
    QFETCH(bool, languageLines);
    const clsADRESSE address(sprache);
    QCOMPARE(!address.FIRMA1().isEmpty(), languageLines);
    QCOMPARE(!address.FIRMA2().isEmpty(), languageLines);
    QCOMPARE(!address.PLZ().isEmpty(), languageLines);
    // The rest is the same in every language.
    const clsADRESSE german(WorkingContext::German);
    QCOMPARE(address.STR(), german.STR());
    QCOMPARE(address.VORSITZ(), german.VORSITZ());
    QCOMPARE(address.TEL(), german.TEL());
    QCOMPARE(address.FAX(), german.FAX());
    QCOMPARE(address.EMAIL(), german.EMAIL());
    QCOMPARE(address.URL(), german.URL());
    QVERIFY(!german.URL().isEmpty());
    // The English company name must differ from the German one, not just be non-empty.
    if (sprache == WorkingContext::English)
        QVERIFY(address.FIRMA1() != clsADRESSE(WorkingContext::German).FIRMA1());
}

void mdiAUTOSTARTTest::labels_data()
{
    QTest::addColumn<short>("sprache");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QString>("version");
    const clsADRESSE de(3);
    const clsADRESSE en(1);
    // The contact part is the same in every language and is taken from the German address.
    const QString contact = ", E-Mail: " + de.EMAIL() + ", Internet: " + de.URL();
    QTest::newRow("German") << short(3)
                            << QStringList{de.FIRMA1(), de.PLZ() + ", " + de.STR(), "Vorsitzender: " + de.VORSITZ(),
                                           "Telefon: " + de.TEL() + contact}
                            << "Version Juni 2002";
    QTest::newRow("English") << short(1)
                             << QStringList{en.FIRMA1(), en.PLZ() + ", " + en.STR(), "Head of Found.: " + en.VORSITZ(),
                                            "Phone: " + en.TEL() + contact}
                             << "Version June 2002";
    // Code 2 has an empty first line and an empty PLZ, so the second line starts with ", "; the
    // remaining captions fall back to German.
    QTest::newRow("neither") << short(2)
                             << QStringList{"", ", " + de.STR(), "Vorsitzender: " + de.VORSITZ(),
                                            "Telefon: " + de.TEL() + contact}
                             << "Version Juni 2002";
}

void mdiAUTOSTARTTest::labels()
{
    QFETCH(short, sprache);
    QFETCH(QStringList, head);
    QFETCH(QString, version);
    const mdiAUTOSTART form(sprache);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(labelText(form, QString("lblKOPF_%1").arg(i)), head[i]);
    QCOMPARE(labelText(form, "lblTITEL"), QString("Valdor"));
    QCOMPARE(labelText(form, "lblUNTERTITEL"), QString());
    QCOMPARE(labelText(form, "lblVERSION"), version);
    const auto* title = form.findChild<QLabel*>("lblTITEL");
    QCOMPARE(title->font().family(), QString("Arial"));
    QCOMPARE(title->font().pointSize(), 33);
    QVERIFY(title->font().bold());
    QCOMPARE(form.findChild<QLabel*>("lblVERSION")->font().pointSize(), 18);
}

void mdiAUTOSTARTTest::layoutInTwips()
{
    mdiAUTOSTART form(3);
    form.resize(1200, 800);
    form.show();
    // Expected positions are stated in twips, so the form size is converted to twips and each
    // result back to pixels per axis; the 1 px tolerance absorbs rounding.
    const double W = Twips::fromPixelsX(form.width(), &form);
    const double H = Twips::fromPixelsY(form.height(), &form);
    const auto px = [&](double twips) { return Twips::toPixelsX(twips, &form); };
    const auto py = [&](double twips) { return Twips::toPixelsY(twips, &form); };

    const auto* head = form.findChild<QFrame*>("fraKOPF");
    QVERIFY(qAbs(head->width() - px(0.98 * W)) <= 1);
    QVERIFY(qAbs(head->geometry().center().x() - form.width() / 2) <= 1);
    const auto* logo = head->findChild<QLabel*>("imgLOGO");
    // The logo's height is 85 % of the head frame's height taken in twips, and it must end inside
    // the frame.
    QVERIFY(qAbs(logo->height() - py(0.85 * Twips::fromPixelsY(head->height(), &form))) <= 1);
    QVERIFY(logo->geometry().right() < head->width());

    const auto* title = form.findChild<QLabel*>("lblTITEL");
    QVERIFY(qAbs(title->geometry().center().x() - form.width() / 2) <= 1);
    const double titleHeight = Twips::fromPixelsY(title->height(), &form);
    // The title's top is the free height divided by 2.75, which places it above the centre.
    QVERIFY(qAbs(title->y() - py((H - titleHeight) / 2.75)) <= 1);

    const auto* version = form.findChild<QLabel*>("lblVERSION");
    // The version label sits 1000 twips above the bottom and 200 twips from the left, compared
    // exactly.
    QCOMPARE(version->y(), py(H - 1000));
    QCOMPARE(version->x(), px(200));
    const auto* picture = form.findChild<QLabel*>("imgDIA");
    QVERIFY(qAbs(picture->geometry().right() + 1 - px(W - 1000)) <= 1);

    const QProgressBar* bar = form.pgbBERECHNEN();
    QCOMPARE(bar->objectName(), QString("pgbBERECHNEN"));
    QCOMPARE(bar->x(), px(200));
    QVERIFY(qAbs(bar->width() - px(W / 4)) <= 1);
    // The bar starts at the version label's x, is a quarter of the form wide and sits three bar
    // heights above the version label, with a 2 px tolerance.
    QVERIFY(qAbs(bar->y() - (version->y() - 3 * bar->height())) <= 2);
}

void mdiAUTOSTARTTest::progressBar()
{
    mdiAUTOSTART form(3);
    form.show();
    ProgressReporter& progress = form;
    // Showing the form leaves the bar hidden.
    QVERIFY(!form.pgbBERECHNEN()->isVisible());
    progress.setProgress(40);
    QCOMPARE(form.pgbBERECHNEN()->value(), 40);
    progress.setProgress(100);
    QCOMPARE(form.pgbBERECHNEN()->value(), 100);
    // Values clamp to 0..100: 250 gives 100 and -3 gives 0, and setting a value does not show the
    // bar.
    progress.setProgress(250);
    QCOMPARE(form.pgbBERECHNEN()->value(), 100);
    progress.setProgress(-3);
    QCOMPARE(form.pgbBERECHNEN()->value(), 0);
    // Showing it is the evaluation commands' business.
    QVERIFY(!form.pgbBERECHNEN()->isVisible());
}

void mdiAUTOSTARTTest::developers_data()
{
    QTest::addColumn<QString>("trademarks");
    QTest::addColumn<QString>("shown");
    // Texts of up to 50 characters stay as they are; a longer one is cut after its first comma at
    // position 50 or later, counted from 1, and " ..." is added, and one without such a comma
    // stays whole; for example, 48 A, ", BBBBB, C" has commas at 49 and 56, so it is cut after the
    // one at 56.
    const QString a49 = QString(49, 'A');
    QTest::newRow("short") << "A. Beispiel, B. Muster" << "A. Beispiel, B. Muster";
    QTest::newRow("exactly 50") << QString(20, 'A') + "," + QString(29, 'B') << QString(20, 'A') + "," + QString(29, 'B');
    QTest::newRow("comma at 50") << a49 + "," + "BBBBBBBBBB" << a49 + ", ...";
    QTest::newRow("comma at 49 and 57") << QString(48, 'A') + ", BBBBB, C" << QString(48, 'A') + ", BBBBB, ...";
    QTest::newRow("long, no comma from 50") << QString(10, 'A') + "," + QString(45, 'B')
                                            << QString(10, 'A') + "," + QString(45, 'B');
    QTest::newRow("long, no comma") << QString(70, 'A') << QString(70, 'A');
    QTest::newRow("empty") << "" << "";
}

void mdiAUTOSTARTTest::developers()
{
    QFETCH(QString, trademarks);
    QFETCH(QString, shown);
    QCOMPARE(frmINFO::developers(trademarks), shown);
}

VALDOR_TEST_MAIN(mdiAUTOSTARTTest)
#include "mdiAUTOSTART_test.moc"
