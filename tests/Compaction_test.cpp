// Compaction of the working copy: the message, the file kept and replaced in
// one piece, the connection afterwards, and failures that lose nothing.
#include "Compaction.h"
#include "Connection.h"
#include "FileContent.h"
#include "FileSizeLimit.h"
#include "FileSystem.h"
#include "Recordset.h"
#include "ScriptedDialogService.h"
#include "StartupView.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QApplication>
#include <QFile>
#include <memory>

namespace {
struct NoView : StartupView {
    void setEnglish() override {}
    void setPanel(int, const QString&, const QString&) override {}
};

struct Fixture {
    TestEnvironment env;
    ScriptedDialogService dialogs;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<WorkingContext> context;
    NoView view;

    explicit Fixture(const QString& language = "de")
    {
        env.language = language;
        // The decimal separator follows the language: "en" gets ".", every other language gets
        // ",". That is why the German messages show 66,7 and the English ones 66.7.
        env.decimal = language == "en" ? "." : ",";
        // The order matters: env must be filled in before the installation is built from it, and
        // the context needs the installation's program folder.
        installation = std::make_unique<TestInstallation>(env);
        context = std::make_unique<WorkingContext>(installation->programFolder(), &env);
        // Any start-up result other than Started aborts the whole test run through qFatal, so no
        // test ever runs on a half-started context.
        if (context->start(view) != WorkingContext::StartResult::Started)
            qFatal("start-up failed");
    }

    Connection& cnnX() { return context->cnnX(); }
    QString workingCopy() const { return context->XMDBPFAD(); }
    QString title() const { return context->text("&Komprimieren", "Compact Database"); }
    // Each call builds a fresh Compaction over the shared context, titled with the language's menu
    // text. It returns whether compaction succeeded.
    bool compact() { return Compaction(*context, title()).KOMPRIMIEREN(); }
    qint64 size() const { return FileSystem::fileSize(workingCopy()); }

    qint64 pagesInUse()
    {
        // Bytes in pages that hold data are the page count minus the free-list count, times the
        // page size. For example, 3000 pages with 1000 free at 4096 bytes give 8,192,000.
        Recordset pages(cnnX(), "SELECT ((SELECT page_count FROM pragma_page_count())"
                                " - (SELECT freelist_count FROM pragma_freelist_count()))"
                                " * (SELECT page_size FROM pragma_page_size()) AS [BYTES]");
        return pages.Field("BYTES").toLong();
    }

    // Grows the working copy to 12.3 MB of which about 4.1 MB stay in use.
    void shapeWorkingCopy()
    {
        cnnX().execute("PRAGMA synchronous=OFF");   // the test's own writes need not be durable
        cnnX().execute("CREATE TABLE [PAD] ([B] BLOB)");
        // Random 50,000-byte blobs are appended until the file reaches 12,260,000 bytes.
        while (size() < 12'260'000)
            cnnX().execute("INSERT INTO [PAD] VALUES (randomblob(50000))");
        // The oldest row is deleted one at a time until at most 4,120,000 bytes stay in use. The
        // freed pages go to the free list, so there is room to reclaim while the file size stays
        // as it was.
        while (pagesInUse() > 4'120'000)
            cnnX().execute("DELETE FROM [PAD] WHERE rowid = (SELECT MIN(rowid) FROM [PAD])");
    }

    // The row count of E1 is the yardstick that content survived. The start-up data holds 2 rows.
    long records()
    {
        return Recordset(cnnX(), "SELECT COUNT(*) AS [N] FROM [E1]").Field("N").toLong();
    }
};
}

// Each private slot is a test. A slot ending in _data supplies the rows for the slot of the same
// name without it.
class Compaction_test : public QObject {
    Q_OBJECT
private slots:
    void message_data();
    void message();
    void destinationPath_data();
    void destinationPath();
    void compactsTheWorkingCopyInPlace();
    void noShrinkReportsZero();
    void leftoverDestinationIsReplaced();
    void objectsFromBeforeKeepWorking();
    void failedCompactionKeepsWorkingCopy_data();
    void failedCompactionKeepsWorkingCopy();
    void runningTransactionIsNotCompacted_data();
    void runningTransactionIsNotCompacted();
};

void Compaction_test::message_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<float>("before");
    QTest::addColumn<float>("after");
    QTest::addColumn<QString>("text");
    // (12.3 - 4.1) / 12.3 = 0.6667, shown as 66,7 % with one decimal and the language's separator.
    QTest::newRow("de 12.3 to 4.1") << "de" << 12.3f << 4.1f << "Datenbank wurde um 66,7 % auf 4,1 MB komprimiert !";
    QTest::newRow("de no shrink") << "de" << 4.1f << 4.1f << "Datenbank wurde um 0 % auf 4,1 MB komprimiert !";
    QTest::newRow("en 12.3 to 4.1") << "en" << 12.3f << 4.1f << "Database was compact about 66.7 % to 4.1 MB!";
    QTest::newRow("en no shrink") << "en" << 4.1f << 4.1f << "Database was compact about 0 % to 4.1 MB!";
    // Whole numbers come out without a decimal part: 10 to 5 gives 50 % and 5 MB, not 50,0 or 5,0.
    QTest::newRow("de halved") << "de" << 10.0f << 5.0f << "Datenbank wurde um 50 % auf 5 MB komprimiert !";
    // A size of zero before the compaction still yields 0 % rather than a division fault.
    QTest::newRow("de below 0.05 MB") << "de" << 0.0f << 0.0f << "Datenbank wurde um 0 % auf 0 MB komprimiert !";
}

void Compaction_test::message()
{
    QFETCH(QString, language);
    QFETCH(float, before);
    QFETCH(float, after);
    QFETCH(QString, text);
    Fixture fixture(language);
    // message works on megabyte values directly and touches no file. The fixture only supplies the
    // language.
    QCOMPARE(Compaction(*fixture.context, fixture.title()).message(before, after), text);
}

void Compaction_test::destinationPath_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // TEMP is appended to the base name and the extension becomes lower-case .mdb, whatever its
    // case in the source.
    QTest::newRow("working copy") << "/inst/BENUTZER/TESTER/VALDOR.mdb" << "/inst/BENUTZER/TESTER/VALDORTEMP.mdb";
    QTest::newRow("upper case") << "/inst/BENUTZER/TESTER/VALDOR.MDB" << "/inst/BENUTZER/TESTER/VALDORTEMP.mdb";
    // The copy stays beside the working copy: a file elsewhere of the same
    // name would be taken for a left-over copy and deleted.
    QTest::newRow(".mdb in a folder name") << "/daten.mdb-sicherung/inst/BENUTZER/TESTER/VALDOR.mdb"
                                           << "/daten.mdb-sicherung/inst/BENUTZER/TESTER/VALDORTEMP.mdb";
    // Only the file name's extension is replaced. Folders whose names contain .mdb or .MDB are
    // left unchanged.
    QTest::newRow(".MDB in the user's name") << "/inst/BENUTZER/X.MDB/VALDOR.mdb" << "/inst/BENUTZER/X.MDB/VALDORTEMP.mdb";
}

void Compaction_test::destinationPath()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QCOMPARE(Compaction::destinationPath(source), destination);
}

void Compaction_test::compactsTheWorkingCopyInPlace()
{
    Fixture fixture;
    const long records = fixture.records();
    fixture.shapeWorkingCopy();
    // The shaping is checked before compacting, so a failure here points at the setup rather than
    // at the compaction.
    QCOMPARE(Compaction::megabytes(fixture.size()), 12.3f);

    QVERIFY(fixture.compact());

    QCOMPARE(fixture.dialogs.messages().size(), 1);
    const auto shown = fixture.dialogs.messages().first();
    QCOMPARE(shown.text, QString("Datenbank wurde um 66,7 % auf 4,1 MB komprimiert !"));
    QCOMPARE(shown.title, QString("&Komprimieren"));
    // The style value combines the button set and the icon into one int.
    QCOMPARE(shown.style, int(Msg::OkOnly | Msg::Information));
    QCOMPARE(Compaction::megabytes(fixture.size()), 4.1f);
    // Same path, same content, open again.
    QVERIFY(fixture.cnnX().isOpen());
    QCOMPARE(fixture.cnnX().path(), fixture.workingCopy());
    QCOMPARE(fixture.records(), records);
    // The temporary copy must be gone after success.
    QVERIFY(!FileSystem::fileExists(Compaction::destinationPath(fixture.workingCopy())));
    // No wait cursor may be left behind.
    QVERIFY(!QApplication::overrideCursor());
}

void Compaction_test::noShrinkReportsZero()
{
    Fixture fixture("en");
    QVERIFY(fixture.compact());
    // The first compaction brings the file to its minimal size. The second then has nothing to
    // reclaim.
    const QByteArray compacted = contentOf(fixture.workingCopy());
    fixture.dialogs.clear();
    QVERIFY(fixture.compact());
    // The expected size is derived from the file the same way the message derives it, so no number
    // is hard-coded.
    const QString size = Value(Compaction::megabytes(fixture.size())).toText();
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{"Database was compact about 0 % to " + size + " MB!"});
    QCOMPARE(fixture.dialogs.messages().first().title, QString("Compact Database"));
    // Only the sizes are compared: a rewritten file need not match byte for byte.
    QCOMPARE(contentOf(fixture.workingCopy()).size(), compacted.size());
}

void Compaction_test::leftoverDestinationIsReplaced()
{
    Fixture fixture;
    // A garbage file is planted where the compacted copy will be written.
    const QString leftover = Compaction::destinationPath(fixture.workingCopy());
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("left over from an interrupted compaction");
    file.close();
    // Its journal would belong to the old copy, not the new one.
    QVERIFY(QFile::copy(fixture.workingCopy(), leftover + "-journal"));
    QVERIFY(fixture.compact());
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QCOMPARE(fixture.dialogs.messages().first().icon(), int(Msg::Information));
    // Both the planted file and its journal must be removed by a successful run.
    QVERIFY(!FileSystem::fileExists(leftover));
    QVERIFY(!FileSystem::fileExists(leftover + "-journal"));
    QCOMPARE(fixture.records(), 2L);
}

void Compaction_test::objectsFromBeforeKeepWorking()
{
    Fixture fixture;
    // A record set read before the compaction writes through the same connection afterwards.
    Recordset record(fixture.cnnX(), "SELECT * FROM [E1] WHERE [ID]=1");
    QVERIFY(fixture.compact());
    // Collect sets the field in the record set read earlier, and Update writes it through the
    // connection that was reopened meanwhile.
    record.Collect("KOM", "nach dem Komprimieren");
    record.Update();
    QCOMPARE(Recordset(fixture.cnnX(), "SELECT [KOM] FROM [E1] WHERE [ID]=1").Field("KOM").toText(),
             QString("nach dem Komprimieren"));
}

void Compaction_test::failedCompactionKeepsWorkingCopy_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(Msg::Ok);
    QTest::newRow("Cancel") << int(Msg::Cancel);
}

void Compaction_test::failedCompactionKeepsWorkingCopy()
{
    QFETCH(int, answer);
    Fixture fixture;
    const QByteArray before = contentOf(fixture.workingCopy());
    // The scripted answer is set before compacting. Both rows expect the same outcome, so the
    // answer must not change it.
    fixture.dialogs.answer(answer);
    {
        // The limit lasts only for this block and is lifted before the second attempt further
        // down.
        FileSizeLimit limit(8192);   // the compacted copy cannot be written
        QVERIFY(!fixture.compact());
    }
    // Only the failure was shown, whatever the answer: no report of success.
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    const auto shown = fixture.dialogs.messages().first();
    // On failure, QVERIFY2 prints the actual text shown.
    QVERIFY2(shown.text.startsWith("VB-Error: "), qPrintable(shown.text));
    QCOMPARE(shown.title, QString("&Komprimieren"));
    QCOMPARE(shown.style, int(Msg::OkCancel | Msg::Exclamation));
    // The working copy must be unchanged byte for byte after the failure.
    QCOMPARE(contentOf(fixture.workingCopy()), before);
    QVERIFY(fixture.cnnX().isOpen());
    QCOMPARE(fixture.records(), 2L);
    QVERIFY(!QApplication::overrideCursor());

    // With room again it works, a partial copy left behind notwithstanding.
    fixture.dialogs.clear();
    // This run starts with the partial copy from the failed run still in place.
    QVERIFY(fixture.compact());
    QCOMPARE(fixture.dialogs.messages().first().icon(), int(Msg::Information));
}

void Compaction_test::runningTransactionIsNotCompacted_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(Msg::Ok);
    QTest::newRow("Cancel") << int(Msg::Cancel);
}

void Compaction_test::runningTransactionIsNotCompacted()
{
    QFETCH(int, answer);
    Fixture fixture;
    // A command is writing in a transaction of its own when the compaction is asked for.
    Transaction command(fixture.cnnX());
    fixture.cnnX().execute("UPDATE [E1] SET [KOM]='im Befehl' WHERE [ID]=1");
    const QByteArray before = contentOf(fixture.workingCopy());
    fixture.dialogs.answer(answer);
    QVERIFY(!fixture.compact());
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    // The exact text carries the error code 5 and the message "database is locked".
    QCOMPARE(messages[0].text, QString("VB-Error: 5\ndatabase is locked"));
    QCOMPARE(messages[0].title, QString("&Komprimieren"));
    QCOMPARE(messages[0].style, int(Msg::OkCancel | Msg::Exclamation));
    QCOMPARE(contentOf(fixture.workingCopy()), before);
    // The command goes on and its changes reach the file.
    QVERIFY(fixture.cnnX().inTransaction());
    command.commit();
    // A separate connection proves that the committed change reached the file, not just the first
    // connection's view.
    Connection check;
    check.open(Connection::connectionString(fixture.workingCopy()));
    QCOMPARE(Recordset(check, "SELECT [KOM] FROM [E1] WHERE [ID]=1").Field("KOM").toText(), QString("im Befehl"));
    QVERIFY(!QApplication::overrideCursor());
}

// The macro supplies main for this test class.
VALDOR_TEST_MAIN(Compaction_test)
#include "Compaction_test.moc"
