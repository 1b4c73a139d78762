// The AGS4 checker: a valid file passes, against the program's part of the
// dictionary and against the whole standard dictionary; each broken file of
// the table is refused with the rule it breaks, at its line.
#include "Ags4Checker.h"
#include "Ags4Dictionary.h"
#include "Ags4Reader.h"
#include "Ags4StandardDictionary.h"
#include "TestMain.h"

#include <QTest>

namespace {
// Builds a file that every check in the class expects to pass. Each broken-file row edits it by
// text replacement, so its exact bytes matter: every `from` must occur in it, and a `from` that
// occurs more than once is replaced at each place.
QByteArray validFile()
{
    // The LDEN rows share their SAMP key and differ in SPEC_REF (1 and 2). Every unit used is
    // listed in UNIT, every type in TYPE, and the codes U and LINEAR in ABBR. LDEN_VR is declared
    // in DICT.
    const QByteArray lines[] = {
        R"("GROUP","PROJ")",
        R"("HEADING","PROJ_ID","PROJ_NAME")",
        R"("UNIT","","")",
        R"("TYPE","ID","X")",
        R"("DATA","P1","Test ""quoted""")",
        "",
        R"("GROUP","TRAN")",
        R"("HEADING","TRAN_ISNO","TRAN_DATE","TRAN_PROD","TRAN_STAT","TRAN_AGS","TRAN_RECV","TRAN_DLIM","TRAN_RCON")",
        R"("UNIT","","yyyy-mm-dd","","","","","","")",
        R"("TYPE","X","DT","X","X","X","X","X","X")",
        R"("DATA","1","2026-03-07","Lab","Draft","4.1.1","Client","|","+")",
        "",
        R"("GROUP","UNIT")",
        R"("HEADING","UNIT_UNIT","UNIT_DESC")",
        R"("UNIT","","")",
        R"("TYPE","X","X")",
        R"("DATA","%","percentage")",
        R"("DATA","m","metre")",
        R"("DATA","Mg/m3","megagrams per cubic metre")",
        R"("DATA","yyyy-mm-dd","year month day")",
        "",
        R"("GROUP","TYPE")",
        R"("HEADING","TYPE_TYPE","TYPE_DESC")",
        R"("UNIT","","")",
        R"("TYPE","X","X")",
        R"("DATA","2DP","Value; required number of decimal places, 2")",
        R"("DATA","3DP","Value; required number of decimal places, 3")",
        R"("DATA","DT","Date time in international format")",
        R"("DATA","ID","Unique Identifier")",
        R"("DATA","PA","Text listed in ABBR Group")",
        R"("DATA","PT","Text listed in TYPE Group")",
        R"("DATA","PU","Text listed in UNIT Group")",
        R"("DATA","X","Text")",
        "",
        R"("GROUP","ABBR")",
        R"("HEADING","ABBR_HDNG","ABBR_CODE","ABBR_DESC","ABBR_LIST")",
        R"("UNIT","","","","")",
        R"("TYPE","X","X","X","X")",
        R"("DATA","DICT_STAT","OTHER","Other field","AGS4")",
        R"("DATA","DICT_TYPE","HEADING","Flag to indicate definition is a HEADING","AGS4")",
        R"("DATA","LDEN_TYPE","LINEAR","Linear measurement","AGS4")",
        R"("DATA","SAMP_TYPE","U","Undisturbed sample - open drive","AGS4")",
        "",
        R"("GROUP","DICT")",
        R"("HEADING","DICT_TYPE","DICT_GRP","DICT_HDNG","DICT_STAT","DICT_DTYP","DICT_DESC","DICT_UNIT")",
        R"("UNIT","","","","","","","")",
        R"("TYPE","PA","X","X","PA","PT","X","PU")",
        R"("DATA","HEADING","LDEN","LDEN_VR","OTHER","3DP","Void ratio","")",
        "",
        R"("GROUP","LOCA")",
        R"("HEADING","LOCA_ID")",
        R"("UNIT","")",
        R"("TYPE","ID")",
        R"("DATA","B1")",
        "",
        R"("GROUP","SAMP")",
        R"("HEADING","LOCA_ID","SAMP_TOP","SAMP_REF","SAMP_TYPE","SAMP_ID")",
        R"("UNIT","","m","","","")",
        R"("TYPE","ID","2DP","X","PA","ID")",
        R"("DATA","B1","3.20","","U","B1-3.2")",
        "",
        R"("GROUP","LDEN")",
        R"("HEADING","LOCA_ID","SAMP_TOP","SAMP_REF","SAMP_TYPE","SAMP_ID","SPEC_REF","SPEC_DPTH","LDEN_TYPE","LDEN_MC","LDEN_BDEN","LDEN_DDEN","LDEN_VR")",
        R"("UNIT","","m","","","","","m","","%","Mg/m3","Mg/m3","")",
        R"("TYPE","ID","2DP","X","PA","ID","X","2DP","PA","X","2DP","2DP","3DP")",
        R"("DATA","B1","3.20","","U","B1-3.2","1","3.20","LINEAR","21.39","2.00","1.65","0.639")",
        R"("DATA","B1","3.20","","U","B1-3.2","2","3.20","LINEAR","22.00","1.98","1.62","")",
    };
    // Every line gets CRLF, including the empty separator lines and the last line. The "LF line
    // ends" row depends on finding these CRLF endings.
    QByteArray file;
    for (const QByteArray& line : lines)
        file += line + "\r\n";
    return file;
}

// The line (1 = first) of the first line holding the text; 0 for an empty text.
int lineOf(const QByteArray& file, const QByteArray& text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype at = file.indexOf(text);
    return at < 0 ? -1 : int(file.left(at).count('\n')) + 1;
}

// Joins the violations' descriptions with line breaks for failure messages; an empty list gives an
// empty string.
QString described(const std::vector<Ags4Violation>& violations)
{
    QStringList texts;
    for (const Ags4Violation& violation : violations)
        texts << violation.describe();
    return texts.join("\n");
}
}

class Ags4Checker_test : public QObject {
    Q_OBJECT

private slots:
    void validFilePasses()
    {
        const std::vector<Ags4Violation> violations = Ags4Checker::check(validFile(), Ags4Dictionary::standard());
        // On failure the message lists every violation the checker reported, not just the first.
        QVERIFY2(violations.empty(), qPrintable(described(violations)));
    }

    void validFilePassesTheWholeDictionary()
    {
        const QByteArray standard = ags4StandardDictionary();
        // Stops with a message naming the dictionary file when it could not be read, before an
        // empty text is parsed.
        QVERIFY2(!standard.isEmpty(), "shared/ags4/Standard_dictionary_v4_1_1.ags not found beside the source tree");
        const Ags4Dictionary whole = Ags4Dictionary::fromFile(Ags4Reader(standard));
        // Confirms that the parse produced the LDEN group the valid file relies on before the
        // whole check runs.
        QVERIFY(whole.group("LDEN"));
        const std::vector<Ags4Violation> violations = Ags4Checker::check(validFile(), whole);
        QVERIFY2(violations.empty(), qPrintable(described(violations)));
    }

    // The program's part of the dictionary is the standard one: the same
    // groups and parents, and each group's headings in the standard order
    // with the same status, type and unit.
    void programDictionaryIsPartOfTheStandard()
    {
        const Ags4Dictionary whole = Ags4Dictionary::fromFile(Ags4Reader(ags4StandardDictionary()));
        for (const Ags4Group& group : Ags4Dictionary::standard().groups()) {
            const Ags4Group* standard = whole.group(group.name);
            QVERIFY2(standard, qPrintable(group.name));
            QCOMPARE(group.parent, standard->parent);
            // Starts below any position, so the first heading may sit anywhere in the standard
            // group.
            int last = -1;
            for (const Ags4Heading& heading : group.headings) {
                const int at = standard->position(heading.name);
                // Strictly increasing positions reject both a heading out of the standard order
                // and a heading listed twice. Because last starts at -1, at is at least 0 once
                // this passes.
                QVERIFY2(at > last, qPrintable(group.name + "." + heading.name));
                last = at;
                // at is used as an index into the standard group's headings; the check above keeps
                // it non-negative.
                const Ags4Heading& expected = standard->headings[std::size_t(at)];
                QCOMPARE(heading.status, expected.status);
                QCOMPARE(heading.type, expected.type);
                QCOMPARE(heading.unit, expected.unit);
            }
        }
    }

    // Each row replaces `from` with `to` in the valid file (an empty `to` deletes it) and expects
    // a violation of `rule` on the line where `where` first appears.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QByteArray>("where");   // text on the line named; empty: the file
        // The start of the first LDEN data row, up to its SPEC_REF of 1.
        const QByteArray first = R"("DATA","B1","3.20","","U","B1-3.2","1")";
        // The replacement puts bytes above 0x7F into the PROJ data row.
        QTest::newRow("not ASCII") << QByteArray("\"Test ") << QByteArray("\"T\xc3\xa9st ") << "1" << QByteArray("\"DATA\",\"P1\"");
        // Only the TRAN data row loses its CR, because `from` includes that row's CRLF.
        QTest::newRow("LF line ends") << QByteArray("\"Lab\",\"Draft\",\"4.1.1\",\"Client\",\"|\",\"+\"\r\n")
                                      << QByteArray("\"Lab\",\"Draft\",\"4.1.1\",\"Client\",\"|\",\"+\"\n") << "2a"
                                      << QByteArray("\"Lab\",\"Draft\"");
        // Removes LOCA's only data row; no other line ends right after "B1".
        QTest::newRow("group without data") << QByteArray("\"DATA\",\"B1\"\r\n") << QByteArray() << "2"
                                            << QByteArray("\"GROUP\",\"LOCA\"");
        // Swaps UNIT and HEADING in LOCA; the expected line is the UNIT line, now first.
        QTest::newRow("UNIT before HEADING") << QByteArray("\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n")
                                             << QByteArray("\"UNIT\",\"\"\r\n\"HEADING\",\"LOCA_ID\"\r\n") << "2b"
                                             << QByteArray("\"UNIT\",\"\"\r\n\"HEADING\",\"LOCA_ID\"");
        QTest::newRow("unknown descriptor") << QByteArray("\"DATA\",\"B1\"\r\n") << QByteArray("\"DATUM\",\"B1\"\r\n") << "3"
                                            << QByteArray("\"DATUM\"");
        QTest::newRow("field count") << QByteArray("\"DATA\",\"B1\"\r\n") << QByteArray("\"DATA\",\"B1\",\"B2\"\r\n") << "4"
                                     << QByteArray("\"DATA\",\"B1\",\"B2\"");
        QTest::newRow("unquoted field") << QByteArray("\"DATA\",\"B1\"\r\n") << QByteArray("\"DATA\",B1\r\n") << "5"
                                        << QByteArray("\"DATA\",B1");
        // Leaves an inner quote single in the PROJ data row.
        QTest::newRow("quote not doubled") << QByteArray("\"Test \"\"quoted\"\"\"") << QByteArray("\"Test \"quoted\"\"")
                                           << "5" << QByteArray("\"DATA\",\"P1\"");
        QTest::newRow("no comma") << QByteArray("\"DATA\",\"B1\"\r\n") << QByteArray("\"DATA\" \"B1\"\r\n") << "6"
                                  << QByteArray("\"DATA\" \"B1\"");
        // Puts PROJ_NAME before PROJ_ID.
        QTest::newRow("heading order") << QByteArray("\"HEADING\",\"PROJ_ID\",\"PROJ_NAME\"")
                                       << QByteArray("\"HEADING\",\"PROJ_NAME\",\"PROJ_ID\"") << "7"
                                       << QByteArray("\"HEADING\",\"PROJ_NAME\"");
        // Repeats LDEN_BDEN in place of LDEN_DDEN in the LDEN heading line.
        QTest::newRow("heading twice") << QByteArray("\"LDEN_BDEN\",\"LDEN_DDEN\"") << QByteArray("\"LDEN_BDEN\",\"LDEN_BDEN\"")
                                       << "7" << QByteArray("\"LDEN_BDEN\",\"LDEN_BDEN\"");
        // Swaps LDEN_DDEN with LDEN_VR, the heading the DICT group declares.
        QTest::newRow("standard heading after own") << QByteArray("\"LDEN_DDEN\",\"LDEN_VR\"")
                                                    << QByteArray("\"LDEN_VR\",\"LDEN_DDEN\"") << "7"
                                                    << QByteArray("\"LDEN_VR\",\"LDEN_DDEN\"");
        // Only the first LDEN row holds "2.00","1.65", so only it gets a third decimal.
        QTest::newRow("three decimals in 2DP") << QByteArray("\"2.00\",\"1.65\"") << QByteArray("\"2.00\",\"1.653\"")
                                               << "8" << QByteArray("\"1.653\"");
        // The text with CRLF matches only the SAMP row. The expected text "3.2" with its closing
        // quote does not match the "3.20" fields.
        QTest::newRow("one decimal in 2DP") << QByteArray("\"B1\",\"3.20\",\"\",\"U\",\"B1-3.2\"\r\n")
                                            << QByteArray("\"B1\",\"3.2\",\"\",\"U\",\"B1-3.2\"\r\n") << "8"
                                            << QByteArray("\"3.2\"");
        QTest::newRow("number text in 2DP") << QByteArray("\"2.00\",\"1.65\"") << QByteArray("\"2.00\",\"-\"") << "8"
                                            << QByteArray("\"2.00\",\"-\"");
        QTest::newRow("date") << QByteArray("2026-03-07") << QByteArray("07.03.2026") << "8" << QByteArray("07.03.2026");
        // DICT now declares LDEN_SATR, leaving LDEN_VR in the LDEN heading undeclared. SPEC_REF is
        // part of the expected text because the shorter prefix also matches the SAMP heading line.
        QTest::newRow("heading missing from DICT")
            << QByteArray("\"DATA\",\"HEADING\",\"LDEN\",\"LDEN_VR\",\"OTHER\",\"3DP\",\"Void ratio\",\"\"")
            << QByteArray("\"DATA\",\"HEADING\",\"LDEN\",\"LDEN_SATR\",\"OTHER\",\"3DP\",\"Void ratio\",\"\"") << "9"
            << QByteArray("\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\",\"SPEC_REF\"");
        QTest::newRow("unknown group") << QByteArray("\"GROUP\",\"LOCA\"") << QByteArray("\"GROUP\",\"LOCX\"") << "9"
                                       << QByteArray("\"GROUP\",\"LOCX\"");
        // Drops the SAMP_ID column from SAMP in all four lines. The expected text ends in CRLF, so
        // it cannot match the LDEN heading, which continues past SAMP_TYPE.
        QTest::newRow("key heading missing") << QByteArray("\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\"\r\n\"UNIT\",\"\",\"m\",\"\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\",\"ID\"\r\n\"DATA\",\"B1\",\"3.20\",\"\",\"U\",\"B1-3.2\"\r\n")
                                             << QByteArray("\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\"\r\n\"UNIT\",\"\",\"m\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\"\r\n\"DATA\",\"B1\",\"3.20\",\"\",\"U\"\r\n")
                                             << "10a" << QByteArray("\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\"\r\n");
        // Gives the second LDEN row the first row's SPEC_REF. The second row is found by its
        // "22.00".
        QTest::newRow("duplicate key") << QByteArray("\"B1-3.2\",\"2\",\"3.20\"") << QByteArray("\"B1-3.2\",\"1\",\"3.20\"")
                                       << "10a" << QByteArray("\"22.00\"");
        // Empties the TRAN_RECV field, the only "Client" in the file.
        QTest::newRow("required empty") << QByteArray("\"Client\"") << QByteArray("\"\"") << "10b"
                                        << QByteArray("\"DATA\",\"1\",\"2026-03-07\"");
        // The first LDEN row now names location B2, which no SAMP row has.
        QTest::newRow("missing parent row") << first << QByteArray(R"("DATA","B2","3.20","","U","B1-3.2","1")") << "10c"
                                            << QByteArray(R"("DATA","B2","3.20")");
        // Deletes the SAMP group with its blank line, so LDEN has no parent group.
        QTest::newRow("missing parent group")
            << QByteArray("\"GROUP\",\"SAMP\"\r\n\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\"\r\n\"UNIT\",\"\",\"m\",\"\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\",\"ID\"\r\n\"DATA\",\"B1\",\"3.20\",\"\",\"U\",\"B1-3.2\"\r\n\r\n")
            << QByteArray() << "10c" << QByteArray("\"GROUP\",\"LDEN\"");
        QTest::newRow("two PROJ rows") << QByteArray("\"DATA\",\"P1\",\"Test \"\"quoted\"\"\"\r\n")
                                       << QByteArray("\"DATA\",\"P1\",\"Test\"\r\n\"DATA\",\"P2\",\"Test\"\r\n") << "13"
                                       << QByteArray("\"GROUP\",\"PROJ\"");
        // Renaming TRAN to PROJ leaves no TRAN group; the violation is for the whole file.
        QTest::newRow("no TRAN") << QByteArray("\"GROUP\",\"TRAN\"") << QByteArray("\"GROUP\",\"PROJ\"") << "14" << QByteArray();
        // Removes Mg/m3 from UNIT. The expected text, with "m" in the eighth field, matches only
        // the LDEN unit line, not the shorter SAMP one.
        QTest::newRow("unit not in UNIT") << QByteArray("\"DATA\",\"Mg/m3\",\"megagrams per cubic metre\"\r\n") << QByteArray()
                                          << "15" << QByteArray("\"UNIT\",\"\",\"m\",\"\",\"\",\"\",\"\",\"m\"");
        // This text occurs only in the second LDEN row.
        QTest::newRow("code not in ABBR") << QByteArray("\"U\",\"B1-3.2\",\"2\"") << QByteArray("\"UX\",\"B1-3.2\",\"2\"")
                                          << "16" << QByteArray("\"UX\"");
        // Removes 3DP from TYPE. The trailing "X" in the expected text picks the LDEN type line
        // over the SAMP one.
        QTest::newRow("type not in TYPE") << QByteArray("\"DATA\",\"3DP\",\"Value; required number of decimal places, 3\"\r\n")
                                          << QByteArray() << "17"
                                          << QByteArray("\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\",\"ID\",\"X\"");
        QTest::newRow("group name") << QByteArray("\"GROUP\",\"LOCA\"") << QByteArray("\"GROUP\",\"LOC\"") << "19"
                                    << QByteArray("\"GROUP\",\"LOC\"");
        // The DICT row is renamed here, and brokenFiles renames the heading to match, so only the
        // name rule should fire.
        QTest::newRow("heading name") << QByteArray("\"LDEN\",\"LDEN_VR\",") << QByteArray("\"LDEN\",\"LDEN_VOIDR\",")
                                      << "19a" << QByteArray("\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\",\"SPEC_REF\"");
    }

    void brokenFiles()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, rule);
        QFETCH(QByteArray, where);
        QByteArray file = validFile();
        // A `from` missing from the file would leave it valid; failing here names the missing
        // text.
        QVERIFY2(file.contains(from), from.constData());
        file.replace(from, to);
        // Renames LDEN_VR in the LDEN heading as well, so DICT and heading agree after the DICT
        // row was changed.
        if (QByteArray(QTest::currentDataTag()) == "heading name")
            file.replace("\"LDEN_VR\"", "\"LDEN_VOIDR\"");
        // The line is taken from the broken file, after every replacement.
        const int line = lineOf(file, where);
        QVERIFY2(line >= 0, where.constData());
        const std::vector<Ags4Violation> violations = Ags4Checker::check(file, Ags4Dictionary::standard());
        QVERIFY2(!violations.empty(), "the broken file passed");
        // The checker may report further violations; the test needs only one with the expected
        // rule on the expected line.
        const bool found = std::any_of(violations.begin(), violations.end(), [&](const Ags4Violation& v) {
            return v.rule == rule && v.line == line;
        });
        QVERIFY2(found, qPrintable("expected rule " + rule + " at line " + QString::number(line) + ", found:\n"
                                   + described(violations)));
    }
};

VALDOR_TEST_MAIN(Ags4Checker_test)
#include "Ags4Checker_test.moc"
