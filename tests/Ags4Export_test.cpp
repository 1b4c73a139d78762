// The AGS4 export: the worked records of the demo project, calculated first,
// written and read back line by line against the rules and the standard
// dictionary; the values of a specimen; what the sheet shows as "-" empty;
// the particle density measured or assumed; a file that breaks a rule is
// not written.
#include "Ags4Checker.h"
#include "Ags4Dictionary.h"
#include "Ags4Export.h"
#include "Ags4Reader.h"
#include "Ags4StandardDictionary.h"
#include "ProgressReporter.h"
#include "Recordset.h"
#include "SampleRecords.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UncalculatedRecords.h"
#include "WorkingContext.h"

#include <QFile>
#include <QTest>

namespace {
// A reporter that ignores every progress value, so the calculation runs without showing any
// progress.
struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// The transmission date handed to every export; valuesOfASpecimen expects it in ISO form in the
// data row with producer and status.
const QDate Day(2026, 3, 7);

// Builds the start of a DATA row from the seven key fields, with the sample type fixed to "U" and
// no trailing comma, so callers append the remaining fields. For example,
// ("B1","3.20","1","B1-3.2","1","3.20") gives "DATA","B1","3.20","1","U","B1-3.2","1","3.20".
QByteArray specimenKeys(const char* location, const char* top, const char* sample, const char* id,
                        const char* reference, const char* depth)
{
    return QByteArray("\"DATA\",\"") + location + "\",\"" + top + "\",\"" + sample + "\",\"U\",\"" + id + "\",\""
         + reference + "\",\"" + depth + "\"";
}

QList<QByteArray> linesOf(const QByteArray& file)
{
    // The file ends in a line feed, which demoFileLineByLine checks first, so the split leaves one
    // empty element after it. That element is dropped, and each remaining line keeps its trailing
    // CR.
    QList<QByteArray> lines = file.split('\n');
    lines.removeLast();   // after the last line end
    return lines;
}
}

class Ags4Export_test : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    // Stands in for the program's dialogs; tests check through it that no message was shown.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<WorkingContext> m_context;
    // Lives as long as the test object, not per test function; brokenFileNotWritten writes its
    // output file here.
    QTemporaryDir m_dir;

    // The project connection opened in init; it is valid only between init and cleanup.
    Connection& db() { return m_context->cnnX(); }

    // IDs of all E1 rows with ID above zero, ordered by KEN, so the export follows that order.
    std::vector<std::int32_t> allRecords()
    {
        std::vector<std::int32_t> ids;
        for (Recordset rows(db(), "SELECT [ID] FROM [E1] WHERE [ID]>0 ORDER BY [KEN]"); !rows.IsEOF(); rows.MoveNext())
            ids.push_back(rows.Field(0).toLong());
        return ids;
    }

    // Looks up each record's KEN, builds its sample identification from ID and code, and reads it
    // for export. The containers flag is passed through to read.
    std::vector<Ags4Export::Record> records(const std::vector<std::int32_t>& ids, bool containers = false)
    {
        std::vector<Ags4Export::Record> result;
        for (std::int32_t id : ids) {
            const QString code = Recordset(db(), "SELECT [KEN] FROM [E1] WHERE [ID]=?", {Value(id)}).Field(0).toText();
            result.push_back(Ags4Export::read(db(), id, *SampleIdentification::forRecord(db(), id, code), containers));
        }
        return result;
    }

    // Calculates the uncalculated records first. It returns empty bytes if that fails, and callers
    // treat an empty file as failure.
    QByteArray demoFile(bool derived)
    {
        NoProgress progress;
        const std::vector<std::int32_t> ids = allRecords();
        if (!UncalculatedRecords::calculate(*m_context, progress, UncalculatedRecords::among(db(), ids)))
            return {};
        Ags4Transmission transmission;
        transmission.projectId = "TE0000.00";
        // The ß must come out as "ss" in the file, as valuesOfASpecimen checks.
        transmission.projectName = QString::fromUtf8("Demo Straße");
        transmission.producer = "Labor";
        transmission.recipient = "Client";
        transmission.status = "Draft";
        transmission.derivedValues = derived;
        return Ags4Export::file(records(ids), transmission, Day);
    }

private slots:
    // Builds fresh objects for each test: the installation takes the environment, and the context
    // takes both. The project database is then opened on the context's connection.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_installation = std::make_unique<TestInstallation>(*m_environment);
        m_context = std::make_unique<WorkingContext>(m_installation->programFolder(), m_environment.get());
        db().open(Connection::connectionString(m_installation->projectDatabase()));
    }

    // Releases in reverse order of init, so the context and its connection go before the
    // installation and environment they refer to.
    void cleanup()
    {
        m_context.reset();
        m_installation.reset();
        m_dialogs.reset();
        m_environment.reset();
    }

    void demoRecordsCalculatedFirst()
    {
        const std::vector<std::int32_t> ids = allRecords();
        QCOMPARE(UncalculatedRecords::among(db(), ids).size(), ids.size());
        // The first active record's ID, to check that calculating before the export leaves the
        // active record where it was.
        const std::int32_t active = Recordset(db(), "SELECT [ID] FROM [E1] WHERE [AKT]=true").Field(0).toLong();
        QVERIFY(!demoFile(false).isEmpty());
        QVERIFY(UncalculatedRecords::among(db(), ids).empty());
        QVERIFY(m_dialogs->shown().isEmpty());
        Recordset activeAfter(db(), "SELECT [ID] FROM [E1] WHERE [AKT]=true");
        QCOMPARE(activeAfter.RecordCount(), 1);
        QCOMPARE(activeAfter.Field(0).toLong(), active);
    }

    // Every line of the file by the rules of the format, the headings in the
    // order of the standard dictionary, and the whole file by the checker
    // with the whole dictionary.
    void demoFileLineByLine_data()
    {
        QTest::addColumn<bool>("derived");
        QTest::newRow("standard headings") << false;
        QTest::newRow("with DICT headings") << true;
    }

    void demoFileLineByLine()
    {
        QFETCH(bool, derived);
        const QByteArray file = demoFile(derived);
        const QByteArray standardFile = ags4StandardDictionary();
        QVERIFY2(!standardFile.isEmpty(), "shared/ags4/Standard_dictionary_v4_1_1.ags not found beside the source tree");
        const Ags4Dictionary standard = Ags4Dictionary::fromFile(Ags4Reader(standardFile));

        // The last line ends in CR LF.
        QVERIFY(file.endsWith("\r\n"));
        // This allows at most one blank line between groups.
        QVERIFY(!file.contains("\r\n\r\n\r\n"));
        // Only printable ASCII plus CR and LF are allowed. A tab fails, because it is below 32.
        for (const char c : file)
            QVERIFY2(static_cast<unsigned char>(c) < 128 && (c >= 32 || c == '\r' || c == '\n'), "ASCII only");
        const QList<QByteArray> lines = linesOf(file);
        QString group;
        QList<QByteArray> headings;
        for (int n = 0; n < lines.size(); ++n) {
            const QByteArray& line = lines[n];
            QVERIFY2(line.endsWith('\r'), qPrintable(QString("line %1 ends in CR LF").arg(n + 1)));
            const QByteArray text = line.chopped(1);
            // A blank line closes the group, so the next non-blank line must be a GROUP line,
            // which the check at the GROUP branch requires.
            if (text.isEmpty()) {
                group.clear();
                continue;
            }
            QVERIFY2(text.startsWith('"') && text.endsWith('"'), text.constData());
            // Strips the outer quotes and splits on "," between fields. For example,
            // "DATA","a","b" becomes DATA\x01a\x01b, then [DATA, a, b]. The \x01 marker cannot
            // occur in a field, because the ASCII check rejects control characters.
            QList<QByteArray> fields = text.mid(1, text.size() - 2).replace("\",\"", "\x01").split('\x01');
            const QByteArray descriptor = fields.takeFirst();
            if (descriptor == "GROUP") {
                QVERIFY(group.isEmpty());
                QCOMPARE(fields.size(), 1);
                group = QString::fromLatin1(fields[0]);
                QVERIFY2(standard.group(group), qPrintable(group));
                // A GROUP line must be followed by HEADING, UNIT and TYPE lines and at least one
                // DATA line.
                QCOMPARE(lines[n + 1].left(10), QByteArray("\"HEADING\","));
                QCOMPARE(lines[n + 2].left(7), QByteArray("\"UNIT\","));
                QCOMPARE(lines[n + 3].left(7), QByteArray("\"TYPE\","));
                QCOMPARE(lines[n + 4].left(7), QByteArray("\"DATA\","));
            } else if (descriptor == "HEADING") {
                headings = fields;
                const Ags4Group* dictionary = standard.group(group);
                // Dictionary headings must come in rising dictionary position. Headings the
                // dictionary lacks are allowed only with derived values and only in LDEN. The own
                // flag makes them come after every dictionary heading.
                int last = -1;
                bool own = false;
                for (const QByteArray& heading : headings) {
                    const int at = dictionary->position(QString::fromLatin1(heading));
                    if (at < 0) {
                        own = true;
                        QVERIFY2(derived && group == "LDEN", heading.constData());
                        continue;
                    }
                    QVERIFY2(at > last && !own, qPrintable(group + "." + heading + " in the dictionary's order"));
                    last = at;
                }
                // Every key or required heading of the group must be present in the file's heading
                // line.
                for (const Ags4Heading& heading : dictionary->headings)
                    if (heading.isKey() || heading.isRequired())
                        QVERIFY2(headings.contains(heading.name.toLatin1()), qPrintable(group + "." + heading.name));
            } else {
                QVERIFY2(descriptor == "UNIT" || descriptor == "TYPE" || descriptor == "DATA", descriptor.constData());
                // Each UNIT, TYPE and DATA line has as many fields as the group's heading line.
                QCOMPARE(fields.size(), headings.size());
            }
        }
        // The whole file also goes through the checker, and any violations are listed in the
        // failure message.
        const std::vector<Ags4Violation> violations = Ags4Checker::check(file, standard);
        QStringList texts;
        for (const Ags4Violation& violation : violations)
            texts << violation.describe();
        QVERIFY2(violations.empty(), qPrintable(texts.join("\n")));
    }

    // The first specimen of B1-3.2: m1 120.69, m2 106.85, mC 42.15, V 39.27,
    // grain density 2.70 assumed.
    void valuesOfASpecimen()
    {
        // The expected values follow from the masses above. Water content is
        // (120.69-106.85)/(106.85-42.15) = 21.39 %, bulk density is 78.54/39.27 = 2.00, and dry
        // density is 64.70/39.27 = 1.65. With 2.70, the void ratio is 2.70/1.6476-1 = 0.639,
        // saturation is 0.2139·2.70/0.639 = 90.4, saturated density is 3.339/1.639 = 2.04, and
        // saturated water content is 0.639/2.70 = 23.66.
        const QByteArray file = demoFile(true);
        const QByteArray keys = specimenKeys("B1", "3.20", "1", "B1-3.2", "1", "3.20");
        QVERIFY2(file.contains("\r\n" + keys + ",\"21.39\"\r\n"), file.constData());
        QVERIFY2(file.contains("\r\n" + keys + ",\"LINEAR\",\"21.39\",\"2.00\",\"1.65\","
                               "\"Particle density assumed: #2.70 Mg/m3\",\"0.639\",\"90.4\",\"2.04\",\"23.66\"\r\n"),
                 file.constData());
        QVERIFY(file.startsWith("\"GROUP\",\"PROJ\"\r\n\"HEADING\",\"PROJ_ID\",\"PROJ_NAME\"\r\n\"UNIT\",\"\",\"\"\r\n"
                                "\"TYPE\",\"ID\",\"X\"\r\n\"DATA\",\"TE0000.00\",\"Demo Strasse\"\r\n\r\n"));
        // The transmission's data row: date, producer, status, version, recipient and the two
        // separator characters.
        QVERIFY(file.contains("\"DATA\",\"1\",\"2026-03-07\",\"Labor\",\"Draft\",\"4.1.1\",\"Client\",\"|\",\"+\"\r\n"));
        QVERIFY(file.contains("\"DATA\",\"SAMP_TYPE\",\"U\",\"Undisturbed sample - open drive\",\"AGS4\"\r\n"));
        // With derived values, a row declares LDEN_VR as an own heading of type 3DP.
        QVERIFY(file.contains("\"DATA\",\"HEADING\",\"LDEN\",\"LDEN_VR\",\"OTHER\",\"3DP\",\"Void ratio\",\"\"\r\n"));
        QVERIFY(!file.contains("\"GROUP\",\"LPDN\""));   // no grain density measured
    }

    // What the sheet shows as "-" is empty: a specimen without volume has no
    // densities, a record without grain density no derived values. The
    // containers as specimen references; LPDN for a measured grain density.
    void emptyValuesContainersAndParticleDensity()
    {
        // A custom project: record 1 with grain density 2.65 and a specimen without volume, and
        // record 2 with grain density 0.
        clearRecords(db());
        SampleSpecimen noVolume = workedExample();
        noVolume.V = Value::null();
        addRecord(db(), 1, "B7-1.5", 2.65f, 1.0f, {workedExample(), noVolume});
        addRecord(db(), 2, "B8-2", 0.0f, 1.0f, {workedExample()}, false);
        // Gives every specimen a container code, so the rows carry S0 and S1 as specimen
        // references under containerAsSpecimen.
        db().execute("UPDATE [E2] SET [CONT]='S' || [I1]");
        // Only record 1 gets a stored identification with sample reference "3" and specimen depth
        // 1.55. B8's row has an empty reference and 2.00 as its depths.
        SampleIdentification::store(db(), 1, {"B7", 1.5f, "3", "U", "B7-1.5", 1.55f, true});
        NoProgress progress;
        QVERIFY(UncalculatedRecords::calculate(*m_context, progress, {1, 2}));
        Ags4Transmission transmission;
        transmission.projectId = "P";
        transmission.producer = transmission.recipient = transmission.status = "x";
        transmission.derivedValues = true;
        transmission.containerAsSpecimen = true;
        const QByteArray file = Ags4Export::file(records({1, 2}, true), transmission, Day);
        QVERIFY(Ags4Checker::check(file, Ags4Dictionary::standard()).empty());
        const QByteArray b7 = "\"DATA\",\"B7\",\"1.50\",\"3\",\"U\",\"B7-1.5\",";
        // The full B7 specimen has an empty remark field, because its grain density is measured
        // rather than assumed.
        QVERIFY2(file.contains(b7 + "\"S0\",\"1.55\",\"LINEAR\",\"22.50\",\"1.96\",\"1.60\",\"\",\"0.656\",\"90.9\",\"2.00\",\"24.76\"\r\n"),
                 file.constData());
        // The specimen without volume keeps only its water content; every density and derived
        // value is empty.
        QVERIFY2(file.contains(b7 + "\"S1\",\"1.55\",\"LINEAR\",\"22.50\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"), file.constData());
        // With grain density 0, B8 keeps its densities, but the void ratio and the fields after it
        // are empty.
        QVERIFY2(file.contains("\"DATA\",\"B8\",\"2.00\",\"\",\"U\",\"B8-2\",\"S0\",\"2.00\",\"LINEAR\",\"22.50\",\"1.96\",\"1.60\",\"\",\"\",\"\",\"\",\"\"\r\n"),
                 file.constData());
        QVERIFY2(file.contains("\"GROUP\",\"LPDN\"\r\n"), file.constData());
        QVERIFY2(file.contains(b7 + "\"S0\",\"1.55\",\"2.65\"\r\n"), file.constData());
        // B8 gets no LPDN row, because its 0 grain density is not written.
        QVERIFY(!file.contains("\"B8\",\"2.00\",\"\",\"U\",\"B8-2\",\"S0\",\"2.00\",\"0"));
    }

    void brokenFileNotWritten()
    {
        const QString path = m_dir.filePath("out.ags");
        QByteArray file = demoFile(false);
        // An empty result means the file passed the checker and was written.
        const std::vector<Ags4Violation> none = Ags4Export::write(file, path);
        QVERIFY(none.empty());
        QCOMPARE([&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }(), file);

        // Two records of the same sample and specimen: the keys repeat.
        QByteArray twice = file;
        // Copies the first B1 data row and inserts it right after the original; end points just
        // past that row's CR LF.
        const qsizetype at = twice.indexOf("\"DATA\",\"B1\",\"3.20\",\"1\",\"U\",\"B1-3.2\",\"1\"");
        const qsizetype end = twice.indexOf("\r\n", at) + 2;
        twice.insert(end, twice.mid(at, end - at));
        const std::vector<Ags4Violation> violations = Ags4Export::write(twice, path);
        QCOMPARE(violations.size(), std::size_t(1));
        QCOMPARE(violations[0].rule, QString("10a"));
        QCOMPARE(violations[0].line, int(twice.left(end).count('\n')) + 1);
        // The rejected file leaves the earlier output unchanged, and the directory holds no other
        // file.
        QCOMPARE([&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }(), file);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"out.ags"});
    }
};

VALDOR_TEST_MAIN(Ags4Export_test)
#include "Ags4Export_test.moc"
