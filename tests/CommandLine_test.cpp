// "VALDOR --evaluate", run as the built program would be run by a script:
// without a display (QT_QPA_PLATFORM and DISPLAY removed), on a project
// database made from the installation's template. Its results are those of
// the desktop's calculation; every failure has its exit status and one line
// on standard error, and leaves the project database and the outputs as they
// were.
#include "Ags4Checker.h"
#include "Ags4Dictionary.h"
#include "EvaluationOptions.h"
#include "FileContent.h"
#include "PdfText.h"
#include "ProgressReporter.h"
#include "Recordset.h"
#include "ResultSheets.h"
#include "SampleIdentification.h"
#include "ScriptedDialogService.h"
#include "SmallDisk.h"
#include "SystemEnvironment.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UnattendedEvaluation.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <charconv>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Every A2 row, all columns, the numbers with all their digits.
QStringList resultRows(const QString& path)
{
    Connection db;
    db.open(Connection::connectionString(path));
    QStringList rows;
    for (Recordset a2(db, "SELECT * FROM [A2] ORDER BY [ID],[I1]"); !a2.IsEOF(); a2.MoveNext()) {
        QStringList cells;
        for (int k = 0; k < a2.FieldCount(); ++k)
            cells << QString::number(a2.Field(k).toDouble(), 'g', 17);
        rows << cells.join(' ');
    }
    return rows;
}

QString query(const QString& path, const QString& sql)
{
    Connection db;
    db.open(Connection::connectionString(path));
    QStringList values;
    for (Recordset rows(db, sql); !rows.IsEOF(); rows.MoveNext())
        for (int k = 0; k < rows.FieldCount(); ++k)
            values << rows.Field(k).toText();
    return values.join(',');
}

// What a run's result sheets are in a test that only needs them to run a
// step of its own before the outputs are put in place.
struct SheetsStep : ResultSheets {
    std::function<void()> atFinish;
    void printRecord() override {}
    void printMultiple() override {}
    void printDiagram() override {}
    void finish() override { atFinish(); }
};

// The kind of a file: 'f' regular, 'p' FIFO, 'c' device, 'd' folder, 0 none.
char fileKind(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return S_ISREG(status.st_mode) ? 'f' : S_ISFIFO(status.st_mode) ? 'p' : S_ISCHR(status.st_mode) ? 'c'
         : S_ISDIR(status.st_mode) ? 'd' : '?';
}

// A PDF's text; the test fails when it cannot be read.
#define REQUIRE_PDF_TEXT(text, path)                                                                   \
    QString text;                                                                                      \
    QVERIFY(pdfText(path, text));
}

class CommandLine_test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_project;

    static QString buildDir() { return qEnvironmentVariable("VALDOR_BUILD_DIR"); }

    Run valdor(const QStringList& arguments, const QString& lang = "de_DE.UTF-8", const QString& standardOutput = {})
    {
        QProcess process;
        if (!standardOutput.isEmpty())
            process.setStandardOutputFile(standardOutput);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(name);
        environment.insert("LANG", lang);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir->path());
        process.start(buildDir() + "/VALDOR/VALDOR", arguments);
        if (!process.waitForFinished(120000))
            return {};
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // A project database made from the template the build installs.
    void execute(const QString& sql, const std::vector<Value>& parameters = {})
    {
        Connection db;
        db.open(Connection::connectionString(m_project));
        db.execute(sql, parameters);
    }

    void addRecord(std::int32_t id, const QString& code, bool active, float rhoS)
    {
        execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,'',?,?,1)",
                {Value(id), Value(code), Value(active), Value(rhoS)});
    }

    void addSpecimen(std::int32_t id, int number, float m1, float m2, float mC, const Value& volume)
    {
        execute("INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,8,2,?)",
                {Value(id), Value(std::int16_t(number)), Value(m1), Value(m2), Value(mC), volume});
    }

    QByteArray fingerprint() { return QCryptographicHash::hash(contentOf(m_project), QCryptographicHash::Sha256); }

    // A copy of the project whose specimen table is damaged, its schema whole.
    void makeDamagedCopy(const QString& path)
    {
        QVERIFY(QFile::copy(m_project, path));
        int page = 0, pageSize = 0;
        {
            Connection db;
            db.open(Connection::connectionString(path));
            page = Recordset(db, "SELECT [rootpage] FROM [sqlite_master] WHERE [name]='E1'").Field(0).toLong();
            pageSize = Recordset(db, "PRAGMA page_size").Field(0).toLong();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        file.write(QByteArray(pageSize, '\x5a'));
    }

    void setRecordTexts(std::int32_t id, const QString& code, const QString& comment)
    {
        execute("UPDATE [E1] SET [KEN]=?,[KOM]=? WHERE [ID]=?", {Value(code), Value(comment), Value(id)});
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(m_dir->path()).mkpath("TE0001.00");
        m_project = m_dir->filePath("TE0001.00/VALDOR.mdb");
        QVERIFY(QFile::copy(buildDir() + "/VALDOR/VALDOR.mdb", m_project));
        QFile(m_project).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        addRecord(1, "B1", true, 2.65f);
        addSpecimen(1, 0, 118, 100, 20, Value(50.0f));
        addSpecimen(1, 1, 120.37f, 101.11f, 20.3f, Value(50.93f));
        addSpecimen(1, 2, 130, 100, 20, Value(40.0f));      // Sr above 100 %
        addSpecimen(1, 3, 77.7f, 66.6f, 11.1f, Value::null());   // water content only
        addRecord(2, "A7", true, 0);                        // no grain density
        addSpecimen(2, 0, 95.5f, 81.25f, 20, Value(44.4f));
        addRecord(3, "O'Brien", false, 2.7f);
        addSpecimen(3, 0, 50, 40, 10, Value(20.0f));
        addRecord(4, "B9", false, 2.7f);                    // no specimens
        addRecord(5, "B3", false, 2.7f);
        addSpecimen(5, 0, 50, 20, 20, Value(20.0f));        // m2 = mC: division by zero
    }

    void cleanup() { m_dir.reset(); }

    // The same A2 values, to the last bit, as the desktop's calculation of
    // each record on the same data; the CSV holds exactly them. BONEU ends
    // false as after "Neuberechnen"; the active records stay active.
    void resultsAreTheDesktopCalculations()
    {
        const QString desktop = m_dir->filePath("desktop.mdb");
        QVERIFY(QFile::copy(m_project, desktop));
        {
            TestEnvironment environment;
            ScriptedDialogService dialogs;
            WorkingContext context(m_dir->filePath("VALDOR"), &environment);
            context.cnnX().open(Connection::connectionString(desktop));
            for (int id : {1, 2, 3}) {
                context.cnnX().execute("UPDATE [E1] SET [AKT]=([ID]=?)", {Value(id)});
                NoProgress progress;
                QVERIFY(clsBERECHNEN(context, progress).BERECHNUNG());
            }
            QVERIFY(dialogs.messages().isEmpty());
        }

        const Run run = valdor({"--evaluate", m_project, "--record", "B1", "--record", "a7", "--record", "O'Brien",
                                "--csv", "results.csv"});
        QCOMPARE(run.status, 0);
        QVERIFY(!resultRows(desktop).isEmpty());
        QCOMPARE(resultRows(m_project), resultRows(desktop));
        QCOMPARE(query(m_project, "SELECT [ID],[BONEU] FROM [A1] ORDER BY [ID]"), QString("1,False,2,False,3,False"));
        QCOMPARE(query(m_project, "SELECT [ID] FROM [E1] WHERE [AKT]=true ORDER BY [ID]"), QString("1,2"));

        // In the order of the codes: A7, B1 (0 to 3), O'Brien.
        const QList<QByteArray> lines = contentOf(m_dir->filePath("results.csv")).split('\n');
        QCOMPARE(lines.size(), 1 + 6 + 1);
        QVERIFY(lines[0].startsWith("code,no,m1_g,"));
        Connection db;
        db.open(Connection::connectionString(m_project));
        int checked = 0;
        for (const QByteArray& line : lines.mid(1, 6)) {
            QVERIFY(line.endsWith('\r'));
            const QList<QByteArray> cells = line.chopped(1).split(',');
            QCOMPARE(cells.size(), 16);
            Recordset a2(db, "SELECT [RHD],[W],[RH],[E],[SR],[RHSR],[WSR] FROM [A2] JOIN [E1] ON [A2].[ID]=[E1].[ID] "
                             "WHERE [KEN]=? AND [I1]=?",
                         {Value(QString::fromUtf8(cells[0])), Value(std::int16_t(cells[1].toInt()))});
            const int columns[] = {8, 9, 10, 11, 12, 13, 14};
            const double factors[] = {1, 100, 1, 1, 100, 1, 100};
            for (int k = 0; k < 7; ++k) {
                if (cells[columns[k]].isEmpty())
                    continue;
                float value = 0;
                std::from_chars(cells[columns[k]].cbegin(), cells[columns[k]].cend(), value);
                QCOMPARE(value, float(a2.Field(k).toSingle() * factors[k]));
                ++checked;
            }
        }
        QCOMPARE(checked, 7 + 7 + 7 + 1 + 3 + 7);   // B1: 3 with volume, 1 without; A7: no e, Sr, saturation
        QCOMPARE(lines[1], QByteArray("A7,0,95.5,81.25,20,8,2,44.4,1.3795044,23.265306,1.7004504,,,,,"
                                      "Korndichte 0 oder kleiner\r"));
        QVERIFY(lines[4].endsWith(",Sr über 100 %\r"));
        QVERIFY(lines[5].startsWith("B1,3,77.7,66.6,11.1,8,2,,,19.999998,,,,,,\r"));
        QVERIFY(lines[6].startsWith("O'Brien,0,"));
    }

    void activeRecordsWithoutRecordOption()
    {
        const Run run = valdor({"--evaluate", m_project, "--csv", "-", "--quiet"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.count('\n'), 1 + 1 + 4);
        QVERIFY(run.out.contains("\r\nA7,0,"));
        QVERIFY(!run.out.contains("O'Brien"));
        QCOMPARE(query(m_project, "SELECT COUNT(*) FROM [A2] WHERE [ID]=3"), QString("0"));
    }

    // Notes go to standard error (and nothing else on a clean run: no
    // progress without a terminal), in the language asked for or the locale's.
    void notesOnStandardErrorInTheLanguage_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QByteArray>("err");
        const QByteArray german = "VALDOR: Hinweis: Datensatz \"B1\" Lfd. Nr. 2: Sr über 100 %\n";
        const QByteArray english = "VALDOR: note: record \"B1\" no. 2: Sr above 100 %\n";
        QTest::newRow("German locale") << QStringList() << "de_DE.UTF-8" << german;
        QTest::newRow("English locale") << QStringList() << "en_GB.UTF-8" << english;
        QTest::newRow("--lang en") << QStringList{"--lang", "en"} << "de_DE.UTF-8" << english;
        QTest::newRow("--lang de") << QStringList{"--lang", "de"} << "en_US.UTF-8" << german;
    }

    void notesOnStandardErrorInTheLanguage()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, lang);
        QFETCH(QByteArray, err);
        const Run run = valdor(QStringList{"--evaluate", m_project, "--record", "B1"} + options, lang);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, err);
    }

    // Each failure: its status, one line on standard error, the project
    // database byte for byte as it was, no output file and nothing half
    // written beside it.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");   // a pattern; PROJECT stands for the database's path
        QTest::newRow("missing file") << QStringList{"--evaluate", "nowhere.mdb", "--csv", "out.csv"} << 3
                                      << "nowhere\\.mdb: no such file";
        QTest::newRow("not a database") << QStringList{"--evaluate", "notes.txt", "--csv", "out.csv"} << 3
                                        << "notes\\.txt: not a project database \\(file is not a database\\)";
        QTest::newRow("other database") << QStringList{"--evaluate", "other.db", "--csv", "out.csv"} << 3
                                        << "other\\.db: not a project database \\(its tables or columns are missing\\)";
        QTest::newRow("unknown code") << QStringList{"--evaluate", "PROJECT", "--record", "B1", "--record", "B2",
                                                     "--csv", "out.csv"}
                                      << 4 << "PROJECT: no record with the code \"B2\"";
        QTest::newRow("calculation error") << QStringList{"--evaluate", "PROJECT", "--record", "B1", "--record", "B3",
                                                          "--csv", "out.csv"}
                                           << 1
                                           << "record \"B3\": Auswerten/Neuberechnen: VB-Fehler:11 Division by zero";
        QTest::newRow("no specimens") << QStringList{"--evaluate", "PROJECT", "--record", "B9", "--csv", "out.csv"}
                                      << 1
                                      << "record \"B9\" \\(no specimens\\): Auswerten/Neuberechnen: VB-Fehler:6 Overflow";
        QTest::newRow("output folder missing") << QStringList{"--evaluate", "PROJECT", "--csv", "none/out.csv"} << 5
                                               << "none/out\\.csv: cannot be written: Path not found: .*/none";
        QTest::newRow("PDF folder missing") << QStringList{"--evaluate", "PROJECT", "--record", "B1", "--pdf",
                                                           "none/out.pdf"}
                                            << 5 << "none/out\\.pdf: cannot be written: Path not found: .*/none";
        QTest::newRow("output is a folder") << QStringList{"--evaluate", "PROJECT", "--csv", "."} << 5
                                            << "\\.: cannot be written: Path/File access error: \\.";
        QTest::newRow("unknown option") << QStringList{"--evaluate", "PROJECT", "--pdff", "x"} << 2
                                        << "Unknown option 'pdff'\\. Try 'VALDOR --help'\\.";
        QTest::newRow("missing value") << QStringList{"--evaluate", "PROJECT", "--record"} << 2
                                       << "Missing value after '--record'\\. Try 'VALDOR --help'\\.";
        QTest::newRow("unknown language") << QStringList{"--evaluate", "PROJECT", "--lang", "fr"} << 2
                                          << "Unknown language 'fr' \\(de or en\\)\\. Try 'VALDOR --help'\\.";
        QTest::newRow("no project database") << QStringList{"--csv", "out.csv", "--evaluate"} << 2
                                             << "Missing value after '--evaluate'\\. Try 'VALDOR --help'\\.";
        // An output never replaces the project database, however it is named.
        QTest::newRow("CSV is the project, spelt otherwise")
            << QStringList{"--evaluate", "PROJECT", "--csv", "TE0001.00/../TE0001.00/VALDOR.mdb"} << 2
            << "--csv TE0001\\.00/\\.\\./TE0001\\.00/VALDOR\\.mdb: the same file as the project database PROJECT";
        QTest::newRow("PDF is the project through a link, dry run")
            << QStringList{"--evaluate", "PROJECT", "--dry-run", "--pdf", "link.mdb"} << 2
            << "--pdf link\\.mdb: the same file as the project database PROJECT";
        QTest::newRow("CSV is a hard link to the project")
            << QStringList{"--evaluate", "PROJECT", "--csv", "hard.mdb", "--record", "B1"} << 2
            << "--csv hard\\.mdb: the same file as the project database PROJECT";
        QTest::newRow("project named through a link")
            << QStringList{"--evaluate", "link.mdb", "--pdf", "PROJECT"} << 2
            << "--pdf PROJECT: the same file as the project database link\\.mdb";
        QTest::newRow("CSV and PDF the same file")
            << QStringList{"--evaluate", "PROJECT", "--csv", "out.x", "--pdf", "./out.x"} << 2
            << "--pdf \\./out\\.x: the same file as --csv out\\.x";
        // One rule for the options, whatever decides between desktop and command line.
        QTest::newRow("single dash") << QStringList{"-evaluate", "nowhere.mdb", "-csv", "out.csv"} << 3
                                     << "nowhere\\.mdb: no such file";
        QTest::newRow("single dash with its value") << QStringList{"-evaluate=nowhere.mdb"} << 3
                                                    << "nowhere\\.mdb: no such file";
        QTest::newRow("damaged database") << QStringList{"--evaluate", "damaged.mdb", "--csv", "out.csv"} << 3
                                          << "damaged\\.mdb: damaged database \\(database disk image is malformed\\)";
        QTest::newRow("ID beyond the Long range") << QStringList{"--evaluate", "PROJECT", "--record", "BIG"} << 1
                                                  << "record \"BIG\": its ID 3000000000 is beyond the Long range";
        QTest::newRow("calculation error with a PDF")
            << QStringList{"--evaluate", "PROJECT", "--record", "B3", "--pdf", "out.pdf"} << 1
            << "record \"B3\": Auswerten/Neuberechnen: VB-Fehler:11 Division by zero";
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFile text(m_dir->filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no database\n");
        text.close();
        {
            Connection other;
            other.create(m_dir->filePath("other.db"));
            other.execute("CREATE TABLE [X] ([A] INTEGER)");
        }
        // A record no Long can address.
        if (arguments.contains("BIG"))
            execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (3000000000,'BIG',0,2.7,1)");
        makeDamagedCopy(m_dir->filePath("damaged.mdb"));
        QVERIFY(QFile::link(m_project, m_dir->filePath("link.mdb")));
        QVERIFY(::link(QFile::encodeName(m_project).constData(), QFile::encodeName(m_dir->filePath("hard.mdb")).constData()) == 0);
        arguments.replaceInStrings(QRegularExpression("^PROJECT$"), m_project);
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray project = fingerprint();

        const Run run = valdor(arguments);
        QCOMPARE(run.status, status);
        message.replace("PROJECT", QRegularExpression::escape(m_project));
        QVERIFY2(QRegularExpression("^VALDOR: " + message + "\n$").match(QString::fromUtf8(run.err)).hasMatch(),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(fingerprint(), project);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // Every specimen of a record too long for one sheet, with the
    // statistics on the continuation sheet, as "Drucken" prints them.
    void pdfHoldsEverySpecimen()
    {
        addRecord(6, "C1", false, 2.65f);
        for (int i = 0; i < 60; ++i)
            addSpecimen(6, i, 200 + float(i), 180, 20, Value(100.0f));
        const Run run = valdor({"--evaluate", m_project, "--record", "C1", "--pdf", "out.pdf"});
        QCOMPARE(run.status, 0);
        QString text;
        QVERIFY(pdfText(m_dir->filePath("out.pdf"), text));
        QCOMPARE(text.count('\f'), 2);
        for (int i = 0; i < 60; ++i)
            QVERIFY2(text.contains(QString::number(200 + i) + ","), qPrintable(QString::number(i)));
        QVERIFY(!text.section('\f', 0, 0).contains("Mittelwert"));
        // The statistics of all 60 rows, though the last sheet shows only
        // some of them: w = (20 + i) / 160, mean 30.94 %, deviation 10.92 %.
        const QString last = text.section('\f', 1);
        const auto line = [&](const QString& label) {
            return last.section(label, 1).section('\n', 0, 0).simplified().split(' ');
        };
        QCOMPARE(line("Mittelwert").mid(0, 2), QStringList({"1,600", "30,94"}));
        QCOMPARE(line("Stand.abw.").mid(0, 2), QStringList({"0,000", "10,92"}));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out.pdf"}));
    }

    // Each record's sheets show that record alone, whatever was printed
    // before it: a long record (two sheets) followed by a short one.
    void eachRecordPrintsOnlyItsOwnRows()
    {
        addRecord(6, "A0", false, 2.65f);
        for (int i = 0; i < 60; ++i)
            addSpecimen(6, i, 200 + float(i), 180, 20, Value(100.0f));
        const Run run = valdor({"--evaluate", m_project, "--record", "A0", "--record", "B1", "--pdf", "out.pdf"});
        QCOMPARE(run.status, 0);
        REQUIRE_PDF_TEXT(text, m_dir->filePath("out.pdf"));
        QCOMPARE(text.count('\f'), 3);
        const QString shortRecord = text.section('\f', 2, 2);
        QVERIFY(shortRecord.contains("Datensatz B1"));
        QVERIFY(shortRecord.contains("Seite 1/1"));
        QVERIFY(text.section('\f', 1, 1).contains("Seite 2/2"));
        for (int i = 0; i < 60; ++i)
            QVERIFY2(!shortRecord.contains(QString::number(200 + i) + ","), qPrintable(QString::number(i)));
        for (const char* mass : {"118,", "120,", "130,", "77,"})
            QVERIFY2(shortRecord.contains(mass), mass);
        // B1's own statistics: the mean of its four dry densities.
        QVERIFY(!shortRecord.section("Mittelwert", 1).section('\n', 0, 0).contains("1,600"));
    }

    // --multiple: after each record's sheet the multiple evaluation over
    // them, its specimens numbered within each record; the records active
    // before stay active.
    void pdfWithTheMultipleEvaluation()
    {
        const Run run = valdor({"--evaluate", m_project, "--record", "B1", "--record", "A7", "--pdf", "out.pdf",
                                "--multiple"});
        QCOMPARE(run.status, 0);
        QString text;
        QVERIFY(pdfText(m_dir->filePath("out.pdf"), text));
        const QStringList sheets = text.split('\f', Qt::SkipEmptyParts);
        QCOMPARE(sheets.size(), 3);
        QVERIFY(sheets[0].contains("A7") && !sheets[0].contains("B1"));
        QVERIFY(sheets[1].contains("B1") && !sheets[1].contains("A7"));
        QVERIFY(sheets[2].contains("A7") && sheets[2].contains("B1"));
        QStringList numbers;
        const QRegularExpression specimenRow("^\\s*(?:\\S+\\s+)?(\\d)\\s+\\d+,\\d{3}\\s");   // [code] no. m1
        for (const QString& line : sheets[2].split('\n')) {
            const QRegularExpressionMatch row = specimenRow.match(line);
            if (row.hasMatch())
                numbers << row.captured(1);
        }
        // The records as the active ones are read, each numbered from 0.
        QCOMPARE(numbers.join(' '), QString("0 1 2 3 0"));
        QCOMPARE(query(m_project, "SELECT [ID] FROM [E1] WHERE [AKT]=true ORDER BY [ID]"), QString("1,2"));
    }

    // --diagram: each sheet followed by its diagram, the multiple
    // evaluation's by that of all the records; without --pdf refused.
    void pdfWithDiagrams()
    {
        const Run run = valdor({"--evaluate", m_project, "--record", "B1", "--record", "A7", "--pdf", "out.pdf",
                                "--multiple", "--diagram", "--lang", "en"});
        QCOMPARE(run.status, 0);
        QString text;
        QVERIFY(pdfText(m_dir->filePath("out.pdf"), text));
        const QStringList sheets = text.split('\f', Qt::SkipEmptyParts);
        QCOMPARE(sheets.size(), 6);
        for (int k : {1, 3, 5}) {
            QVERIFY2(sheets[k].contains("w [%]") && sheets[k].contains(QString::fromUtf8("ρd [g/cm³]")),
                     qPrintable(sheets[k]));
            QVERIFY(!sheets[k].contains("Mittelwert"));
        }
        // A7 has no grain density: its points without lines, and the note says why.
        QVERIFY(!sheets[1].contains("= 100 %"));
        QVERIFY(sheets[1].contains("grain density 0 or less in no. 0"));
        for (int k : {3, 5})
            for (const char* expected : {"= 100 %", "= 90 %", "= 80 %"})
                QVERIFY2(sheets[k].contains(QString::fromUtf8(expected)), qPrintable(sheets[k]));
        QVERIFY(sheets[1].contains("A7") && !sheets[1].contains("B1"));
        QVERIFY(sheets[3].contains("B1") && !sheets[3].contains("A7"));
        QVERIFY(sheets[5].contains("A7") && sheets[5].contains("B1"));
        QCOMPARE(valdor({"--evaluate", m_project, "--diagram"}).status, 2);
    }

    // A failed run leaves an existing output as it was.
    void failureKeepsAnEarlierOutput()
    {
        QFile earlier(m_dir->filePath("out.csv"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
        earlier.close();
        const Run run = valdor({"--evaluate", m_project, "--record", "B3", "--csv", "out.csv"});
        QCOMPARE(run.status, 1);
        QCOMPARE(contentOf(m_dir->filePath("out.csv")), QByteArray("earlier\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out.csv"}));
    }

    void dryRunLeavesTheFileByteIdentical()
    {
        const QByteArray before = contentOf(m_project);
        const Run run = valdor({"--evaluate", m_project, "--dry-run", "--csv", "-"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("\r\nB1,0,118,100,20,8,2,50,1.6,22.5,1.96,0.65625006,"));
        QCOMPARE(contentOf(m_project), before);
        QCOMPARE(QDir(m_dir->filePath("TE0001.00")).entryList(QDir::Files | QDir::Hidden), QStringList({"VALDOR.mdb"}));
    }

    // A code is a value bound to the statement: a quote is part of it, and
    // text that would change the statement names no record.
    void codeWithAQuote()
    {
        const Run run = valdor({"--evaluate", m_project, "--record", "o'brien", "--csv", "-"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.count('\n'), 2);
        QVERIFY(run.out.contains("\r\nO'Brien,0,50,40,10,8,2,20,1.5,"));
        QCOMPARE(query(m_project, "SELECT DISTINCT [ID] FROM [A2]"), QString("3"));

        const QByteArray project = fingerprint();
        const Run injected = valdor({"--evaluate", m_project, "--record", "x' OR '1'='1"});
        QCOMPARE(injected.status, 4);
        QCOMPARE(fingerprint(), project);
    }

    void noActiveRecord()
    {
        execute("UPDATE [E1] SET [AKT]=0");
        const Run run = valdor({"--evaluate", m_project});
        QCOMPARE(run.status, 4);
        QCOMPARE(run.err, "VALDOR: " + m_project.toUtf8() + ": no record is active (name records with --record)\n");
    }

    // A run that fails after the calculation leaves the project database as
    // it was: standard output is written before the results are committed.
    void standardOutputThatCannotBeWritten()
    {
        const QByteArray project = fingerprint();
        const Run run = valdor({"--evaluate", m_project, "--csv", "-"}, "de_DE.UTF-8", "/dev/full");
        QCOMPARE(run.status, 5);
        QCOMPARE(run.err, QByteArray("VALDOR: standard output: cannot be written\n"));
        QCOMPARE(fingerprint(), project);
    }

    // An output on a full disk is an output failure: nothing of it stays,
    // nothing in the project changes; a whole PDF is never reported for a
    // cut one.
    void outputOnAFullDisk_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("freeBytes");
        for (int free : {0, 4096, 8192, 12288})
            QTest::newRow(qPrintable("PDF, " + QString::number(free / 1024) + " KB free")) << "--pdf" << free;
        QTest::newRow("CSV, nothing free") << "--csv" << 0;
    }

    void outputOnAFullDisk()
    {
        QFETCH(QString, option);
        QFETCH(int, freeBytes);
        SmallDisk disk(256 * 1024);
        REQUIRE_SMALL_DISK(disk);
        QVERIFY(disk.leaveFree(freeBytes));
        const QString output = disk.filePath("out");
        const QByteArray project = fingerprint();
        const Run run = valdor({"--evaluate", m_project, option, output});
        QCOMPARE(run.status, 5);
        QVERIFY2(run.err.startsWith("VALDOR: " + output.toUtf8() + ": cannot be written: "), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QCOMPARE(fingerprint(), project);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));
    }

    // A project database that cannot take the results: an output failure,
    // and the file as it was.
    void projectThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only disk") << true;
        QTest::newRow("full disk") << false;
    }

    void projectThatCannotBeWritten()
    {
        QFETCH(bool, readOnly);
        SmallDisk disk(512 * 1024);
        REQUIRE_SMALL_DISK(disk);
        const QString project = disk.filePath("VALDOR.mdb");
        QVERIFY(QFile::copy(m_project, project));
        QVERIFY(readOnly ? disk.makeReadOnly() : disk.leaveFree(0));
        const QByteArray before = contentOf(project);
        const Run run = valdor({"--evaluate", project, "--csv", m_dir->filePath("out.csv")});
        QCOMPARE(run.status, 5);
        QVERIFY2(run.err.startsWith("VALDOR: " + project.toUtf8() + ": cannot be written: "), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QCOMPARE(contentOf(project), before);
        QVERIFY(!QFile::exists(m_dir->filePath("out.csv")));
    }

    // A FIFO or a device takes the output directly and stays what it is.
    void outputIntoASpecialFile_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("CSV into a FIFO") << 'p' << "--csv" << QByteArray("code,no,");
        QTest::newRow("PDF into a FIFO") << 'p' << "--pdf" << QByteArray("%PDF-");
        QTest::newRow("CSV into a device") << 'c' << "--csv" << QByteArray();
        QTest::newRow("PDF into a device") << 'c' << "--pdf" << QByteArray();
    }

    void outputIntoASpecialFile()
    {
        QFETCH(char, kind);
        QFETCH(QString, option);
        QFETCH(QByteArray, start);
        const QString node = m_dir->filePath("node");
        const QByteArray name = QFile::encodeName(node);
        if (kind == 'p')
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        else if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)   // a null device of its own
            QSKIP("making a device node needs root");
        QProcess reader;
        if (kind == 'p') {
            reader.start("cat", {node});
            QVERIFY(reader.waitForStarted());
        }
        const Run run = valdor({"--evaluate", m_project, option, node});
        if (kind == 'p' && !reader.waitForFinished(60000)) {
            reader.kill();
            reader.waitForFinished();
            QFAIL("nothing was written into the FIFO");
        }
        QCOMPARE(run.status, 0);
        QCOMPARE(fileKind(node), kind);
        if (kind == 'p')
            QVERIFY(reader.readAllStandardOutput().startsWith(start));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"node"}));
        QCOMPARE(query(m_project, "SELECT COUNT(*) FROM [A2]"), QString("5"));
    }

    // An output that cannot be put in place once the results are committed:
    // the results stay stored, and the message names the output missing.
    void outputMissingAfterTheCommit()
    {
        const QString csv = m_dir->filePath("out.csv");
        EvaluationOptions options;
        QString error;
        QVERIFY(options.parse({"VALDOR", "--evaluate", m_project, "--csv", csv, "--pdf", m_dir->filePath("out.pdf")},
                              error));
        UnattendedEvaluation evaluation(options, buildDir() + "/VALDOR", [&](WorkingContext&, const QString&) {
            auto sheets = std::make_unique<SheetsStep>();
            // Something else takes the CSV's name while the run goes on.
            sheets->atFinish = [csv] { QDir().mkpath(csv + "/taken"); };
            return std::unique_ptr<ResultSheets>(std::move(sheets));
        });
        QCOMPARE(int(evaluation.run()), int(UnattendedEvaluation::OutputMissing));
        QCOMPARE(fileKind(csv), 'd');
        QCOMPARE(query(m_project, "SELECT COUNT(*) FROM [A2]"), QString("5"));
        QCOMPARE(query(m_project, "SELECT [BONEU] FROM [A1] ORDER BY [ID]"), QString("False,False"));
    }

    // Whatever goes wrong inside a run ends in an exit status, never in the
    // end of the program: here the sheets asked for cannot be made.
    void runWithoutResultSheets()
    {
        EvaluationOptions options;
        QString error;
        QVERIFY(options.parse({"VALDOR", "--evaluate", m_project, "--pdf", m_dir->filePath("out.pdf")}, error));
        UnattendedEvaluation evaluation(options, buildDir() + "/VALDOR");
        QCOMPARE(int(evaluation.run()), int(UnattendedEvaluation::OutputFailed));
        QVERIFY(query(m_project, "SELECT COUNT(*) FROM [A2]") == "0");
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A grain or water density stored as Null reads as 0, as the desktop
    // reads it: the same values, the same note, on the sheet as well.
    void densityStoredAsNull_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("grain density") << "RHS" << 0
                                       << QByteArray("N1,0,118,100,20,8,2,50,1.6,22.5,1.96,,,,,Korndichte 0 oder kleiner\r\n");
        QTest::newRow("water density") << "RHW" << 1
                                       << QByteArray("VALDOR: record \"N1\": Auswerten/Neuberechnen: VB-Fehler:11 Division by zero\n");
    }

    void densityStoredAsNull()
    {
        QFETCH(QString, column);
        QFETCH(int, status);
        QFETCH(QByteArray, result);
        addRecord(7, "N1", false, 2.65f);
        addSpecimen(7, 0, 118, 100, 20, Value(50.0f));
        execute("UPDATE [E1] SET [" + column + "]=NULL WHERE [ID]=7");
        const Run run = valdor({"--evaluate", m_project, "--record", "N1", "--csv", "-", "--pdf", "out.pdf"});
        QCOMPARE(run.status, status);
        if (status != 0) {
            QCOMPARE(run.err, result);
            return;
        }
        QVERIFY2(run.out.endsWith("\r\n" + result), run.out.constData());
        REQUIRE_PDF_TEXT(text, m_dir->filePath("out.pdf"));
        QVERIFY2(text.contains("Hinweis: Korndichte 0 oder kleiner bei Lfd. Nr. 0"), qPrintable(text));
    }

    // A message while a sheet is drawn is what the desktop's OK continues:
    // a warning naming the record, the sheet printed, the results stored.
    void drawingMessageIsAWarning()
    {
        addRecord(8, "dry", false, 2.65f);
        addSpecimen(8, 0, 100, 100, 20, Value(50.0f));
        addSpecimen(8, 1, 90, 90, 20, Value(40.0f));
        const Run run = valdor({"--evaluate", m_project, "--record", "dry", "--pdf", "dry.pdf"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.startsWith("VALDOR: warning: record \"dry\": Tabelle: VB-Fehler: 6 Overflow\n"), run.err.constData());
        QVERIFY(!run.err.contains("cannot be written"));
        QCOMPARE(query(m_project, "SELECT COUNT(*) FROM [A2] WHERE [ID]=8"), QString("2"));
        REQUIRE_PDF_TEXT(text, m_dir->filePath("dry.pdf"));
        QVERIFY(text.contains("Datensatz dry"));
        QVERIFY(text.contains("Var.koeff."));
    }

    // Codes and comments are printed as they were typed, braces and all.
    void typedTextPrintsAsTyped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("comment");
        QTest::newRow("brace in the comment") << "K3" << "Probe {a} aus 3 m";
        QTest::newRow("character code in the comment") << "K3" << "Ton {c,256} steif";
        QTest::newRow("negative count in the code") << "{h,-1}" << "";
        QTest::newRow("huge count in the code") << "{g,99999999999}" << "Kies";
    }

    void typedTextPrintsAsTyped()
    {
        QFETCH(QString, code);
        QFETCH(QString, comment);
        setRecordTexts(3, code, comment);
        const Run run = valdor({"--evaluate", m_project, "--record", code, "--pdf", "out.pdf"});
        QCOMPARE(run.status, 0);
        // Its note on Sr, and nothing else.
        QVERIFY2(!run.err.contains("warning") && run.err.count('\n') == 1, run.err.constData());
        REQUIRE_PDF_TEXT(text, m_dir->filePath("out.pdf"));
        QVERIFY2(text.contains("Datensatz " + code), qPrintable(text));
        QVERIFY2(text.contains(comment), qPrintable(text));
    }

    // The sheet's "Bearbeiter" is the responsible person given, or else the
    // log-on name.
    void responsiblePerson_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line");
        QTest::newRow("--bearbeiter") << QStringList{"--bearbeiter", "Dr. Erika Muster"} << "Bearbeiter: Dr. Erika Muster";
        QTest::newRow("default") << QStringList() << "Bearbeiter: " + SystemEnvironment().logOnName();
    }

    void responsiblePerson()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        const Run run = valdor(QStringList{"--evaluate", m_project, "--record", "B1", "--pdf", "out.pdf"} + options);
        QCOMPARE(run.status, 0);
        REQUIRE_PDF_TEXT(text, m_dir->filePath("out.pdf"));
        QVERIFY2(text.contains(line), qPrintable(text));
    }

    // --lang decides the sheet's decimal separator and date as the locale of
    // that language does on the desktop; the year has four digits. The CSV
    // keeps the point.
    void numbersAndDateOfTheLanguage_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("dateFormat");
        QTest::newRow("--lang de, C locale") << QStringList{"--lang", "de"} << "C" << "1,600" << "dd.MM.yyyy";
        QTest::newRow("--lang en, German locale") << QStringList{"--lang", "en"} << "de_DE.UTF-8" << "1.600" << "M/d/yyyy";
        QTest::newRow("German locale") << QStringList() << "de_DE.UTF-8" << "1,600" << "dd.MM.yyyy";
        QTest::newRow("--lang en, British locale") << QStringList{"--lang", "en"} << "en_GB.UTF-8" << "1.600" << "dd/MM/yyyy";
    }

    void numbersAndDateOfTheLanguage()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, lang);
        QFETCH(QString, density);
        QFETCH(QString, dateFormat);
        const Run run = valdor(QStringList{"--evaluate", m_project, "--record", "B1", "--pdf", "out.pdf", "--csv", "-"} + options, lang);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("\r\nB1,0,118,100,20,8,2,50,1.6,22.5,"));
        REQUIRE_PDF_TEXT(text, m_dir->filePath("out.pdf"));
        QVERIFY2(text.contains(density), qPrintable(text));
        QVERIFY2(!text.contains(density == "1,600" ? "1.600" : "1,600"), qPrintable(text));
        const QString today = QDate::currentDate().toString(dateFormat);
        QVERIFY2(text.contains(today), qPrintable(today + "\n" + text));
    }

    // Text from a foreign file: control characters reach the terminal
    // escaped; a text field that a spreadsheet would take for a formula
    // starts with a quote.
    void textFromAForeignFile_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("field");     // as the CSV's first field
        QTest::addColumn<QByteArray>("shown");     // as standard error shows the code
        QTest::newRow("formula") << "=1+2" << QByteArray("'=1+2") << QByteArray("=1+2");
        QTest::newRow("plus") << "+A1" << QByteArray("'+A1") << QByteArray("+A1");
        QTest::newRow("minus") << "-A1" << QByteArray("'-A1") << QByteArray("-A1");
        QTest::newRow("at") << "@SUM" << QByteArray("'@SUM") << QByteArray("@SUM");
        QTest::newRow("tab") << "\tX" << QByteArray("'\tX") << QByteArray("\\x09X");
        QTest::newRow("carriage return") << "\rX" << QByteArray("\"'\rX\"") << QByteArray("\\x0dX");
        QTest::newRow("escape sequence") << "\x1b[2JX" << QByteArray("\x1b[2JX") << QByteArray("\\x1b[2JX");
    }

    void textFromAForeignFile()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, shown);
        setRecordTexts(1, code, "");
        const Run run = valdor({"--evaluate", m_project, "--record", code, "--csv", "-"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("\r\n" + field + ",0,118,"), run.out.constData());
        // The note on specimen 2 names the record.
        QVERIFY2(run.err.contains("Datensatz \"" + shown + "\" Lfd. Nr. 2"), run.err.constData());
        for (char c : run.err)
            QVERIFY2(c == '\n' || (unsigned char)(c) >= 0x20, run.err.constData());
    }

    // The run's own index is gone when it ends: a second run on the same
    // file works as the first did.
    void secondRunOnTheSameFile()
    {
        for (int k = 0; k < 2; ++k) {
            const Run run = valdor({"--evaluate", m_project, "--csv", "-"});
            QCOMPARE(run.status, 0);
        }
        QCOMPARE(query(m_project, "SELECT COUNT(*) FROM [sqlite_master] WHERE [type]='index' AND [name] LIKE '%RUN%'"),
                 QString("0"));
    }

    void helpDocumentsEverything()
    {
        const Run run = valdor({"--help"});
        QCOMPARE(run.status, 0);
        for (const char* word : {"--evaluate PROJECT_DB", "--record CODE", "--dry-run", "--csv FILE", "--pdf FILE",
                                 "--ags FILE", "--ags-project ID", "<location>-<depth>",
                                 "--multiple", "--diagram", "--lang de|en", "--bearbeiter NAME", "a leading '",
                                 "results are stored", "  6  ",
                                 "--quiet", "Exit status", "code,no,m1_g,m2_g,mC_g,d_cm,h_cm,V_cm3,rho_d_g_cm3,"})
            QVERIFY2(run.out.contains(word), word);
        QVERIFY(run.err.isEmpty());
    }

    // The AGS4 file of the records named: one by its stored sample fields,
    // one by its code; checked by the program's own checker.
    void agsFile()
    {
        setRecordTexts(1, "BK1-2.5", "");
        {
            Connection db;
            db.open(Connection::connectionString(m_project));
            SampleIdentification::store(db, 2, {"BK7", 4.0f, "3", "B", "A7", 4.25f, false});
        }
        const Run run = valdor({"--evaluate", m_project, "--record", "BK1-2.5", "--record", "A7", "--ags", "out.ags",
                                "--ags-project", "P-17", "--quiet"});
        QCOMPARE(run.status, 0);
        const QByteArray file = contentOf(m_dir->filePath("out.ags"));
        QVERIFY(Ags4Checker::check(file, Ags4Dictionary::standard()).empty());
        QVERIFY(file.startsWith("\"GROUP\",\"PROJ\"\r\n"));
        QVERIFY(file.contains("\r\n\"DATA\",\"P-17\",\"TE0001.00\"\r\n"));
        QVERIFY(file.contains("\r\n\"DATA\",\"BK1\",\"2.50\",\"\",\"U\",\"BK1-2.5\",\"1\",\"2.50\",\"22.50\"\r\n"));
        QVERIFY(file.contains("\r\n\"DATA\",\"BK7\",\"4.00\",\"3\",\"B\",\"A7\",\"1\",\"4.25\",\"LINEAR\","));
        QCOMPARE(query(m_project, "SELECT [ID],[BONEU] FROM [A1] ORDER BY [ID]"), QString("1,False,2,False"));
    }

    // A record with neither stored sample fields nor a code <location>-<depth>
    // is named and nothing is calculated; a file that would break a rule
    // (two records of the same sample and specimens) is not written.
    void agsRefusals()
    {
        const QByteArray project = fingerprint();
        Run run = valdor({"--evaluate", m_project, "--record", "B1", "--ags", "out.ags"});
        QCOMPARE(run.status, 4);
        QVERIFY2(run.err.contains("record \"B1\" has no sample fields"), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QCOMPARE(fingerprint(), project);
        QVERIFY(!QFile::exists(m_dir->filePath("out.ags")));

        setRecordTexts(1, "BK1-2.5", "");
        {
            Connection db;
            db.open(Connection::connectionString(m_project));
            SampleIdentification::store(db, 2, {"BK1", 2.5f, "", "U", "BK1-2.5", {}, false});
        }
        const QByteArray twoOfOneSample = fingerprint();
        run = valdor({"--evaluate", m_project, "--record", "BK1-2.5", "--record", "A7", "--ags", "out.ags"});
        QCOMPARE(run.status, 5);
        QVERIFY2(run.err.contains("out.ags: not written, it would break rule 10a, line "), run.err.constData());
        QCOMPARE(fingerprint(), twoOfOneSample);
        QVERIFY(!QFile::exists(m_dir->filePath("out.ags")));

        run = valdor({"--evaluate", m_project, "--ags-project", "P"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains("Option 'ags-project' needs --ags."));
        run = valdor({"--evaluate", m_project, "--ags", m_project});
        QCOMPARE(run.status, 2);
    }
};

VALDOR_TEST_MAIN(CommandLine_test)
#include "CommandLine_test.moc"
