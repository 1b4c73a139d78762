// The export and import dialog: its lists and captions, picking the other
// project, copying whole records both ways, and what a bad file does.
#include "Connection.h"
#include "FileSizeLimit.h"
#include "Recordset.h"
#include "ScriptedDialogService.h"
#include "Schema.h"
#include "StatusPanel.h"
#include "TableRows.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Transaction.h"
#include "frmEXPIMP.h"
#include "frmMAIN.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

namespace {
// One record of a test project: its specimens, evaluation state, results
// and drawing settings are numbered from 0.
struct TestRecord {
    // The ID given is the record's ID in the project built, not the ID it gets when copied.
    std::int32_t id;
    QString code;
    int specimens = 2;
    bool evaluated = false;   // an A1 row (BONEU false) and A2 rows
    int drawings = 0;         // G0 rows
};

// The record is inserted inactive, with the comment "Kommentar <code>". Specimen i gets container
// "C<i>" and masses 100.25 + i and 90.5 + i, so each specimen's row differs from the others. An
// evaluated record gets one A1 row with BONEU false and one A2 row per specimen.
void addRecord(Connection& database, const TestRecord& record)
{
    database.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,?,?,?)",
                     {Value(record.id), Value(record.code), Value("Kommentar " + record.code), Value(false),
                      Value(2.65f), Value(1.0f)});
    // The counter is 16 bits wide and is bound as the I1 value, so specimens and drawings are
    // numbered 0, 1, 2 and so on.
    for (std::int16_t i = 0; i < record.specimens; ++i)
        database.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)",
                         {Value(record.id), Value(i), Value(QString("C%1").arg(i)), Value(100.25f + i),
                          Value(90.5f + i), Value(40.125f), Value(5.0f), Value::null(), Value(39.27f)});
    if (record.evaluated) {
        database.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,?)", {Value(record.id), Value(false)});
        for (std::int16_t i = 0; i < record.specimens; ++i)
            database.execute("INSERT INTO [A2] ([ID],[I1],[RHD],[W]) VALUES (?,?,?,?)",
                             {Value(record.id), Value(i), Value(1.6f), Value(0.2f)});
    }
    for (std::int16_t i = 0; i < record.drawings; ++i)
        database.execute("INSERT INTO [G0] ([ID],[I1],[EINST]) VALUES (?,?,?)",
                         {Value(record.id), Value(i), Value(QString("Einstellung %1").arg(i))});
}

// A record's rows of one table without its ID column, in key order.
// Makes the file an older one whose specimen table takes any value, and
// gives the record's third specimen a mass its destination refuses.
void refusedSpecimen(Connection& database, std::int32_t id)
{
    // The new E2 has only declared column types. In SQLite, text that does not read as a number
    // keeps its text form even in a REAL column, so the 'viel' set below stays text.
    database.execute("ALTER TABLE [E2] RENAME TO [E2ALT]");
    database.execute("CREATE TABLE [E2] ([ID] INTEGER, [I1] INTEGER, [CONT] TEXT, [M1] REAL, [M2] REAL, "
                     "[MC] REAL, [D] REAL, [H] REAL, [V] REAL)");
    // SELECT * relies on the new table having the same column order as the old one.
    database.execute("INSERT INTO [E2] SELECT * FROM [E2ALT]");
    database.execute("DROP TABLE [E2ALT]");
    // I1 = 2 is the third specimen, so the record must have at least three specimens for a refused
    // value to exist.
    database.execute("UPDATE [E2] SET [M1]='viel' WHERE [ID]=? AND [I1]=2", {Value(id)});
}

// rows() joins a row's columns with '|'. section('|', 1) drops the first column, which is ID in
// these tables, and _rowid_ gives SQLite's insertion order.
QStringList recordRows(Connection& database, const QString& table, std::int32_t id)
{
    QStringList result;
    for (const QString& row : rows(database, "SELECT * FROM [" + table + "] WHERE [ID]=? ORDER BY _rowid_", {Value(id)}))
        result << row.section('|', 1);
    return result;
}

// A SHA-256 of the whole file: two equal digests show that the file was not touched, not even in
// bytes that a query would not reveal.
QByteArray digest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Builds the demo installation and starts the main window once per test; tag is where the dialog
// writes its outcome.
struct Fixture {
    TestEnvironment env;
    ScriptedDialogService dialogs;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<frmMAIN> window;
    QString tag;

    // The language has to be set before the installation is built, and a start-up that ends early
    // stops the whole test run.
    explicit Fixture(const QString& language = "de")
    {
        env.language = language;
        installation = std::make_unique<TestInstallation>(env);
        window = std::make_unique<frmMAIN>(installation->programFolder());
        if (!window->startUp())
            qFatal("start-up ended");
    }

    WorkingContext& context() { return window->context(); }
    // The working copy is the current project's database that the dialog imports into.
    Connection& workingCopy() { return context().cnnX(); }
    QString projectsFolder() const { return installation->root() + "/PROJEKTE"; }
    QString folder(const QString& project) const { return projectsFolder() + "/" + project; }

    // A project database with the records, in a new project folder.
    QString makeProject(const QString& project, const QList<TestRecord>& records)
    {
        QDir().mkpath(folder(project));
        const QString path = folder(project) + "/VALDOR.mdb";
        Schema::createProjectDatabase(path);
        Connection database;
        database.open(Connection::connectionString(path));
        Transaction transaction(database);
        for (const TestRecord& record : records)
            addRecord(database, record);
        transaction.commit();
        return path;
    }

    std::unique_ptr<frmEXPIMP> dialog()
    {
        // Hands the fixture's tag to the dialog, so tests can read what the dialog wrote into it
        // once it closes.
        return std::make_unique<frmEXPIMP>(context(), tag);
    }
};

QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Compares only the part before " (", so an entry like "B1-3.2 (comment)" is matched by its code.
// The selection is cleared first.
void select(QListWidget* list, const QStringList& codes)
{
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        if (codes.contains(list->item(row)->text().section(" (", 0, 0)))
            list->item(row)->setSelected(true);
}

// The pseudo-record with ID 0 is left out, and the order by ID shows the order in which records
// were added.
QStringList codes(Connection& database)
{
    return rows(database, "SELECT [KEN] FROM [E1] WHERE [ID]>0 ORDER BY [ID]");
}
}

class frmEXPIMPTest : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void opensAtTheProjectsFolder();
    void treeOpensWithTheProjectsFolderOnTop();
    void treeStaysWhereTheUserPutIt();
    void workingCopyFolderOffersNothing();
    void ownFilesNotOffered_data();
    void ownFilesNotOffered();
    void folderWithoutDatabaseLeavesNoPartner();
    void emptyDatabaseAndMultipleEvaluationRecord();
    void recordsInAnotherColumnOrder_data();
    void recordsInAnotherColumnOrder();
    void duplicateCodes_data();
    void duplicateCodes();
    void firstRecordInEmptyDestinationGetsIdOne();
    void recordTablesCopied();
    void orphanRowsUnderTheNewId();
    void failingCopyLeavesNoPartialRecord_data();
    void failingCopyLeavesNoPartialRecord();
    void badRecordAmongMany_data();
    void badRecordAmongMany();
    void fullDiskLeavesEveryRecordWholeOrAbsent();
    void badFiles_data();
    void badFiles();
    void fileWithoutOurColumns_data();
    void fileWithoutOurColumns();
    void exportWithoutOtherProject();
    void closingReportsChange();
    void mainWindowCommand();
};

void frmEXPIMPTest::captions_data()
{
    QTest::addColumn<QString>("language");
    // The fourth caption is the title fraEXP takes once a project folder is chosen.
    QTest::addColumn<QStringList>("texts");   // fraEXP, fraIMP, cmdSCHLIESSEN, fraEXP with a project
    QTest::newRow("de") << "de"
                        << QStringList{"Externes Projekt", "Aktuelles Projekt: TE0000.00", "Schließen",
                                       "Projekt TE0001.00"};
    QTest::newRow("en") << "en"
                        << QStringList{"External Project", "Selected Projekt: TE0000.00", "Quit",
                                       "Project TE0001.00"};
}

void frmEXPIMPTest::captions()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    Fixture fixture(language);
    auto dialog = fixture.dialog();
    QCOMPARE(dialog->windowTitle(), QString("Export/Import"));
    QCOMPARE(dialog->fraEXP()->title(), texts[0]);
    QCOMPARE(dialog->fraIMP()->title(), texts[1]);
    QCOMPARE(dialog->cmdSCHLIESSEN()->text(), texts[2]);
    QVERIFY(dialog->cmdSCHLIESSEN()->isDefault());
    // The transfer buttons show only arrows; their names are in the tooltips.
    QCOMPARE(dialog->cmdEXP()->text(), QString::fromUtf8("◀"));
    QCOMPARE(dialog->cmdEXP()->toolTip(), QString("Export"));
    QCOMPARE(dialog->cmdIMP()->text(), QString::fromUtf8("▶"));
    QCOMPARE(dialog->cmdIMP()->toolTip(), QString("Import"));
    // lstIMP lists the current project's records, each as its code followed by its comment in
    // brackets.
    QCOMPARE(entries(dialog->lstIMP()),
             QStringList({"B1-3.2 (Ton, steif, Bohrung B1 3,2 m)", "B2-1.5 (Schluff, sandig, Bohrung B2 1,5 m)"}));
    // Calling dirEXP_Change with a folder acts as choosing that folder in the tree: the project in
    // it is opened and lstEXP is filled.
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    QCOMPARE(dialog->fraEXP()->title(), texts[3]);
    QCOMPARE(entries(dialog->lstEXP()),
             QStringList({"B1-3.2 (Ton, weich, Bohrung B1 3,2 m)", "K2-2.4 (Kies, sandig, Bohrung K2 2,4 m)",
                          "S4-0.8 (Sand, schluffig, Schurf S4 0,8 m)"}));
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmEXPIMPTest::opensAtTheProjectsFolder()
{
    Fixture fixture;
    auto dialog = fixture.dialog();
    auto* model = qobject_cast<QFileSystemModel*>(dialog->dirEXP()->model());
    QCOMPARE(model->filePath(dialog->dirEXP()->currentIndex()), fixture.projectsFolder());
    QVERIFY(dialog->dirEXP()->isExpanded(dialog->dirEXP()->currentIndex()));
    // No other project is open until a folder holding one is chosen.
    QVERIFY(!dialog->otherProject().isOpen());
    // Choosing a folder in the tree opens the project in it.
    dialog->dirEXP()->setCurrentIndex(model->index(fixture.folder("TE0001.00")));
    QVERIFY(dialog->otherProject().isOpen());
    QCOMPARE(dialog->lstEXP()->count(), 3);
    // The tree reaches above the projects folder.
    QVERIFY(model->index(fixture.installation->root()).isValid());
}

// The folder tree shown in a stable place: the installation lies in a
// folder of the test's own, not among the temporary folders that other
// programs keep creating (each one would move the tree's rows).
struct TreeFixture {
    // The place for the installation is a new folder beside the test program; tmpdir keeps the old
    // TMPDIR so it can be restored.
    QTemporaryDir place{QCoreApplication::applicationDirPath() + "/tree-XXXXXX"};
    QByteArray tmpdir = qgetenv("TMPDIR");
    std::unique_ptr<Fixture> fixture;
    std::unique_ptr<frmEXPIMP> dialog;
    QTreeView* tree = nullptr;
    QFileSystemModel* model = nullptr;
    std::unique_ptr<QSignalSpy> loaded;

    TreeFixture()
    {
        // TMPDIR points into place only while the Fixture is built, which puts the installation
        // there; it is restored right after, so later temporary files go back to the usual place.
        qputenv("TMPDIR", QFile::encodeName(place.path()));
        fixture = std::make_unique<Fixture>();
        qputenv("TMPDIR", tmpdir);
        // More project folders than the tree shows at once.
        for (int i = 0; i < 40; ++i)
            QDir().mkpath(fixture->folder(QString("P%1").arg(i, 2, 10, QChar('0'))));
        dialog = fixture->dialog();
        tree = dialog->dirEXP();
        model = qobject_cast<QFileSystemModel*>(tree->model());
        // The spy is connected before the dialog is shown, so it catches every folder the model
        // reads.
        loaded = std::make_unique<QSignalSpy>(model, &QFileSystemModel::directoryLoaded);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("the dialog is not shown");
    }

    // Whether the tree has read the folder's subfolders.
    bool read(const QString& folder) const
    {
        // The first argument of each directoryLoaded signal is the path of the folder that was
        // read.
        for (const QList<QVariant>& signal : *loaded)
            if (signal.at(0).toString() == folder)
                return true;
        return false;
    }
    // Whether the tree has read the folders from the root down to the projects folder.
    bool readDownToProjects() const
    {
        // Walks up from the projects folder, one parent at a time, until only "/" would be left.
        // For /x/inst/PROJEKTE it checks that folder, /x/inst and /x, and then "/" separately.
        for (QString folder = fixture->projectsFolder(); !folder.isEmpty() && folder != "/";
             folder = QFileInfo(folder).path())
            if (!read(folder))
                return false;
        return read("/");
    }
    // Whether the projects folder is the first row shown, its project
    // folders in order below it.
    bool projectsOnTop() const
    {
        // The projects folder is the top row, the point (4, 4) falls in it, P00 lies exactly one
        // row above P01, and P05 is inside the visible area.
        return tree->visualRect(model->index(fixture->projectsFolder())).top() == 0
            && folderAt(QPoint(4, 4)) == fixture->projectsFolder()
            && tree->visualRect(index("P00")).top() == tree->visualRect(index("P01")).top() - rowHeight()
            && tree->viewport()->rect().contains(centre("P05"));
    }
    // The row height is taken from the projects folder's row; the comparisons below assume that
    // every row has this height.
    int rowHeight() const { return tree->visualRect(model->index(fixture->projectsFolder())).height(); }
    QModelIndex index(const QString& project) const { return model->index(fixture->folder(project)); }
    QPoint centre(const QString& project) const { return tree->visualRect(index(project)).center(); }
    QString folderAt(const QPoint& point) const { return model->filePath(tree->indexAt(point)); }
};

void frmEXPIMPTest::treeOpensWithTheProjectsFolderOnTop()
{
    TreeFixture tree;
    // QTRY_VERIFY waits, because the model reads folders in the background.
    QTRY_VERIFY(tree.readDownToProjects());
    QTRY_VERIFY(tree.projectsOnTop());
    QCOMPARE(tree.model->filePath(tree.tree->currentIndex()), tree.fixture->projectsFolder());
    QVERIFY(tree.tree->isExpanded(tree.tree->currentIndex()));
}

void frmEXPIMPTest::treeStaysWhereTheUserPutIt()
{
    TreeFixture tree;
    QTRY_VERIFY(tree.readDownToProjects());
    QTRY_VERIFY(tree.projectsOnTop());
    const QPoint point = tree.centre("P05");
    QTest::mouseClick(tree.tree->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(tree.model->filePath(tree.tree->currentIndex()), tree.fixture->folder("P05"));
    // Opening the folder reads it; the view stays, so a second click finds it again.
    QTest::mouseDClick(tree.tree->viewport(), Qt::LeftButton, {}, point);
    QTRY_VERIFY(tree.read(tree.fixture->folder("P05")));
    // Lets the view handle the loaded rows before its layout is checked.
    QCoreApplication::processEvents();
    QCOMPARE(tree.folderAt(QPoint(4, 4)), tree.fixture->projectsFolder());
    QCOMPARE(tree.folderAt(point), tree.fixture->folder("P05"));
    // So it does when folders come and go in the projects folder and above it.
    const QString above = tree.fixture->installation->root() + "/AAA";
    for (const QString& folder : {tree.fixture->projectsFolder() + "/AAA", above, above}) {
        // The spy is emptied so that the read awaited below is the one caused by this change.
        tree.loaded->clear();
        if (QDir(folder).exists())
            QVERIFY(QDir().rmdir(folder));
        else
            QVERIFY(QDir().mkdir(folder));
        // A change in a folder makes the model read that folder's parent again, which is the point
        // where the view could jump.
        QTRY_VERIFY(tree.read(QFileInfo(folder).path()));
        QCoreApplication::processEvents();
        QCOMPARE(tree.folderAt(QPoint(4, 4)), tree.fixture->projectsFolder());
    }
    QTest::mouseClick(tree.tree->viewport(), Qt::LeftButton, {}, tree.centre("P06"));
    QCOMPARE(tree.model->filePath(tree.tree->currentIndex()), tree.fixture->folder("P06"));
    // PROJEKTE/AAA still exists and sorts before P00, so P05 now sits one row lower than at the
    // first click.
    QCOMPARE(tree.folderAt(point + QPoint(0, tree.rowHeight())), tree.fixture->folder("P05"));
}

void frmEXPIMPTest::workingCopyFolderOffersNothing()
{
    Fixture fixture;
    auto dialog = fixture.dialog();
    // The folder of the user's working copy is refused, leaving lstEXP empty and no project open.
    dialog->dirEXP_Change(fixture.installation->root() + "/BENUTZER/TESTER");
    QCOMPARE(dialog->lstEXP()->count(), 0);
    QVERIFY(!dialog->otherProject().isOpen());
    // Also when the folder is reached another way.
    QVERIFY(QFile::link(fixture.installation->root() + "/BENUTZER", fixture.installation->root() + "/Verweis"));
    // The symbolic link reaches the same folder by another path, and it is refused all the same,
    // so the check does not go by the path's text.
    dialog->dirEXP_Change(fixture.installation->root() + "/Verweis/TESTER");
    QVERIFY(!dialog->otherProject().isOpen());
    // No project was opened, so the dialog reports no change.
    QVERIFY(!dialog->changed());
}

void frmEXPIMPTest::ownFilesNotOffered_data()
{
    QTest::addColumn<QString>("folder");   // below the installation
    QTest::newRow("program folder with the template") << "VALDOR";
    QTest::newRow("current project") << "PROJEKTE/TE0000.00";
    QTest::newRow("current project by another path") << "Verweis/TE0000.00";
}

void frmEXPIMPTest::ownFilesNotOffered()
{
    QFETCH(QString, folder);
    Fixture fixture;
    const QString root = fixture.installation->root();
    // The link makes Verweis/TE0000.00 a second path to the current project.
    QVERIFY(QFile::link(fixture.projectsFolder(), root + "/Verweis"));
    const QString file = root + "/" + folder + "/VALDOR.mdb";
    const QByteArray before = digest(file);
    auto dialog = fixture.dialog();
    // A project is opened first, so the refusal must also close it and reset the caption.
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    dialog->dirEXP_Change(root + "/" + folder);
    QCOMPARE(dialog->lstEXP()->count(), 0);
    QVERIFY(!dialog->otherProject().isOpen());
    QCOMPARE(dialog->fraEXP()->title(), QString("Externes Projekt"));
    // Exporting has nowhere to go.
    select(dialog->lstIMP(), {"B1-3.2"});
    // Queues Cancel as the answer to the error that the export below shows.
    fixture.dialogs.answer(Msg::Cancel);
    dialog->cmdEXP_Click();
    QCOMPARE(fixture.dialogs.messageTexts(),
             QStringList{"VB-Error: 3704\nOperation is not allowed when the object is closed."});
    // The refused database is byte for byte what it was before the dialog saw it.
    QCOMPARE(digest(file), before);
}

void frmEXPIMPTest::folderWithoutDatabaseLeavesNoPartner()
{
    Fixture fixture;
    const QString neighbour = fixture.folder("TE0001.00") + "/VALDOR.mdb";
    const QByteArray before = digest(neighbour);
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    QVERIFY(dialog->otherProject().isOpen());
    QDir().mkpath(fixture.folder("LEER"));
    // A folder without a database closes the project opened before, rather than keeping it as the
    // destination.
    dialog->dirEXP_Change(fixture.folder("LEER"));
    QCOMPARE(dialog->lstEXP()->count(), 0);
    QVERIFY(!dialog->otherProject().isOpen());
    QCOMPARE(dialog->fraEXP()->title(), QString("Externes Projekt"));
    // An export does not reach the project shown before.
    select(dialog->lstIMP(), {"B2-1.5"});
    fixture.dialogs.answer(Msg::Cancel);
    dialog->cmdEXP_Click();
    QCOMPARE(fixture.dialogs.messageTexts(),
             QStringList{"VB-Error: 3704\nOperation is not allowed when the object is closed."});
    QCOMPARE(digest(neighbour), before);
    QVERIFY(dialog->changed());   // a project was opened
}

// The project database is created with no records at all.
void frmEXPIMPTest::emptyDatabaseAndMultipleEvaluationRecord()
{
    Fixture fixture;
    const QString path = fixture.makeProject("TE0002.00", {});
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    // An empty project shows the single entry "<leer>".
    QCOMPARE(entries(dialog->lstEXP()), QStringList{"<leer>"});
    // The placeholder is no record: it cannot be chosen.
    QVERIFY(!(dialog->lstEXP()->item(0)->flags() & Qt::ItemIsSelectable));
    // Importing with only the placeholder in the list adds nothing to the working copy.
    dialog->cmdIMP_Click();
    QCOMPARE(codes(fixture.workingCopy()), QStringList({"B1-3.2", "B2-1.5"}));

    Connection other;
    other.open(Connection::connectionString(path));
    // The other project gets a pseudo-record 0 and record 4. Choosing the same folder again lists
    // only X1, and the entry's UserRole carries the source ID 4.
    other.execute("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (0,'M','Mehrfachauswertung')");
    addRecord(other, {4, "X1"});
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    QCOMPARE(entries(dialog->lstEXP()), QStringList{"X1 (Kommentar X1)"});
    QCOMPARE(dialog->lstEXP()->item(0)->data(Qt::UserRole).toInt(), 4);
}

void frmEXPIMPTest::recordsInAnotherColumnOrder_data()
{
    QTest::addColumn<QStringList>("columns");   // of the other project's E1
    QTest::newRow("reversed") << QStringList{"RHW", "RHS", "AKT", "KOM", "KEN", "ID"};
    QTest::newRow("ID last") << QStringList{"KEN", "KOM", "AKT", "RHS", "RHW", "ID"};
}

void frmEXPIMPTest::recordsInAnotherColumnOrder()
{
    QFETCH(QStringList, columns);
    Fixture fixture;
    // K7 has four specimens, and its source ID 7 differs from the ID 3 it gets in the working
    // copy.
    const QString path = fixture.makeProject("TE0002.00", {{1, "A1", 2}, {7, "K7", 4}});
    {
        Connection other;
        other.open(Connection::connectionString(path));
        // Joins the names as "[RHW],[RHS],[AKT],[KOM],[KEN],[ID]" for the reversed row.
        const QString names = "[" + columns.join("],[") + "]";
        other.execute("ALTER TABLE [E1] RENAME TO [ALT]");
        other.execute("CREATE TABLE [E1] (" + names + ")");
        // The rows are copied by column name, so only the column order changes, not the data.
        other.execute("INSERT INTO [E1] (" + names + ") SELECT " + names + " FROM [ALT]");
        other.execute("DROP TABLE [ALT]");
    }
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    QCOMPARE(entries(dialog->lstEXP()), QStringList({"A1 (Kommentar A1)", "K7 (Kommentar K7)"}));
    QCOMPARE(dialog->lstEXP()->item(1)->data(Qt::UserRole).toInt(), 7);
    select(dialog->lstEXP(), {"K7"});
    dialog->cmdIMP_Click();

    // K7 is added after the demo's records 1 and 2, so it gets ID 3.
    QCOMPARE(codes(fixture.workingCopy()), QStringList({"B1-3.2", "B2-1.5", "K7"}));
    Connection other;
    other.open(Connection::connectionString(path));
    // Apart from the ID, the specimens arrive unchanged, whatever the order of the source's E1
    // columns.
    QCOMPARE(recordRows(fixture.workingCopy(), "E2", 3), recordRows(other, "E2", 7));
    QCOMPARE(rows(fixture.workingCopy(), "SELECT [KOM],[AKT],[RHS],[RHW] FROM [E1] WHERE [ID]=3"),
             rows(other, "SELECT [KOM],[AKT],[RHS],[RHW] FROM [E1] WHERE [ID]=7"));
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmEXPIMPTest::duplicateCodes_data()
{
    QTest::addColumn<QStringList>("other");       // codes of the other project, all selected
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<QStringList>("duplicates");  // the codes the messages name
    // One record per code with ID 10 + i and 1 + i specimens. A duplicate asks OK or Cancel: OK
    // skips that record and goes on, Cancel stops the import at that point.
    QTest::newRow("first, OK goes on") << QStringList{"B1-3.2", "K1", "K2"} << QList<int>{Msg::Ok}
                                       << QStringList{"K1", "K2"} << QStringList{"B1-3.2"};
    QTest::newRow("first, Cancel stops") << QStringList{"B1-3.2", "K1", "K2"} << QList<int>{Msg::Cancel}
                                         << QStringList{} << QStringList{"B1-3.2"};
    QTest::newRow("middle, Cancel keeps those before") << QStringList{"A0", "B2-1.5", "K2"} << QList<int>{Msg::Cancel}
                                                       << QStringList{"A0"} << QStringList{"B2-1.5"};
    QTest::newRow("two, OK each") << QStringList{"A0", "B1-3.2", "B2-1.5", "K2"} << QList<int>{Msg::Ok, Msg::Ok}
                                  << QStringList{"A0", "K2"} << QStringList{"B1-3.2", "B2-1.5"};
    QTest::newRow("last, OK ends") << QStringList{"A0", "B2-1.5"} << QList<int>{Msg::Ok} << QStringList{"A0"}
                                   << QStringList{"B2-1.5"};
    // Codes are compared without regard to case in ASCII letters, so b1-3.2 matches the B1-3.2
    // already present.
    QTest::newRow("other case is the same code") << QStringList{"b1-3.2", "K1"} << QList<int>{Msg::Ok}
                                                 << QStringList{"K1"} << QStringList{"b1-3.2"};
    // A quote in a code must neither break the statements nor count as a duplicate.
    QTest::newRow("quote in a code") << QStringList{"O'1", "B2-1.5'"} << QList<int>{} << QStringList{"B2-1.5'", "O'1"}
                                     << QStringList{};
    // The records go in code order, with capital letters before small ones: A0, K1, K2, k1. So k1
    // comes last and is a duplicate of the K1 imported just before it.
    QTest::newRow("a code twice among the selected, in another case")
        << QStringList{"K1", "A0", "k1", "K2"} << QList<int>{Msg::Ok} << QStringList{"A0", "K1", "K2"}
        << QStringList{"k1"};
    // Ä1 and ä1 both arrive, since case is ignored only for ASCII. K2 and "K2 " differ, since
    // trailing blanks count. They arrive in the order K2, "K2 ", Ä1, ä1.
    QTest::newRow("codes alike beyond ASCII or but for trailing blanks")
        << QStringList{QString::fromUtf8("Ä1"), QString::fromUtf8("ä1"), "K2", "K2 "} << QList<int>{}
        << QStringList{"K2", "K2 ", QString::fromUtf8("Ä1"), QString::fromUtf8("ä1")} << QStringList{};
}

void frmEXPIMPTest::duplicateCodes()
{
    QFETCH(QStringList, other);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, imported);
    QFETCH(QStringList, duplicates);
    Fixture fixture;
    QList<TestRecord> records;
    for (int i = 0; i < other.size(); ++i)
        records << TestRecord{10 + i, other[i], 1 + i};
    fixture.makeProject("TE0002.00", records);
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    dialog->lstEXP()->selectAll();
    // The answers are queued in order, one for each duplicate message.
    for (int answer : answers)
        fixture.dialogs.answer(answer);
    dialog->cmdIMP_Click();

    // Imported records follow the demo records in the order they were copied, so the expected list
    // also checks the order of the import.
    QCOMPARE(codes(fixture.workingCopy()), QStringList({"B1-3.2", "B2-1.5"}) + imported);
    QStringList expected;
    for (const QString& code : duplicates)
        expected << "Datensatz " + code + " ist bereits vorhanden!";
    QCOMPARE(fixture.dialogs.messageTexts(), expected);
    for (const auto& shown : fixture.dialogs.messages()) {
        QCOMPARE(shown.buttons(), int(Msg::OkCancel));
        QCOMPARE(shown.icon(), int(Msg::Exclamation));
        QCOMPARE(shown.title, QString("VALDOR"));
    }
    // Each copied record arrived with its specimens.
    for (int i = 0; i < imported.size(); ++i) {
        // Copied records take the IDs 3, 4 and so on after the demo's records 1 and 2; skipped
        // duplicates take no ID.
        const std::int32_t id = 3 + i;
        const int source = other.indexOf(imported[i]);
        QCOMPARE(rows(fixture.workingCopy(), "SELECT [I1] FROM [E2] WHERE [ID]=?", {Value(id)}).size(), 1 + source);
    }
    // lstIMP is refilled after the import and lists the new records.
    QCOMPARE(entries(dialog->lstIMP()).size(), 2 + imported.size());
}

void frmEXPIMPTest::firstRecordInEmptyDestinationGetsIdOne()
{
    Fixture fixture;
    const QString path = fixture.makeProject("TE0002.00", {});
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    select(dialog->lstIMP(), {"B2-1.5"});
    // B2-1.5 is exported first, so it gets ID 1 in the empty destination and B1-3.2 gets ID 2,
    // whatever their IDs in the working copy.
    dialog->cmdEXP_Click();
    select(dialog->lstIMP(), {"B1-3.2"});
    dialog->cmdEXP_Click();
    Connection other;
    other.open(Connection::connectionString(path));
    QCOMPARE(rows(other, "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]"), QStringList({"1|B2-1.5", "2|B1-3.2"}));
    QCOMPARE(recordRows(other, "E2", 1), recordRows(fixture.workingCopy(), "E2", 2));
    QCOMPARE(recordRows(other, "E2", 2), recordRows(fixture.workingCopy(), "E2", 1));
    // lstEXP is refilled in code order, not in ID order.
    QCOMPARE(entries(dialog->lstEXP()),
             QStringList({"B1-3.2 (Ton, steif, Bohrung B1 3,2 m)", "B2-1.5 (Schluff, sandig, Bohrung B2 1,5 m)"}));
    // Exporting changes the other project only.
    QVERIFY(dialog->changed());   // it was opened
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmEXPIMPTest::recordTablesCopied()
{
    Fixture fixture;
    // K7 has three specimens, an evaluation and two drawings.
    const QString path = fixture.makeProject("TE0002.00", {{7, "K7", 3, true, 2}});
    Connection other;
    other.open(Connection::connectionString(path));
    // M1 is not part of a record: its row in the other project must not reach the working copy.
    other.execute("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'fremd')");
    const QStringList before = rows(fixture.workingCopy(), "SELECT * FROM [M1]");
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    select(dialog->lstEXP(), {"K7"});
    dialog->cmdIMP_Click();

    Connection& copy = fixture.workingCopy();
    QCOMPARE(rows(copy, "SELECT [ID] FROM [E1] WHERE [KEN]='K7'"), QStringList{"3"});
    for (const char* table : {"E1", "E2", "G0"})
        QCOMPARE(recordRows(copy, table, 3), recordRows(other, table, 7));
    QCOMPARE(recordRows(copy, "E2", 3).size(), 3);
    QCOMPARE(recordRows(copy, "G0", 3).size(), 2);
    // The results are not copied, so the record must be calculated anew.
    QCOMPARE(recordRows(copy, "A1", 3), QStringList{"True"});
    QCOMPARE(recordRows(copy, "A2", 3), QStringList{});
    QCOMPARE(rows(copy, "SELECT * FROM [M1]"), before);
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmEXPIMPTest::orphanRowsUnderTheNewId()
{
    Fixture fixture;
    const QString path = fixture.makeProject("TE0002.00", {{7, "K7", 2, false, 1}});
    // A record 3 deleted earlier left its other rows behind.
    addRecord(fixture.workingCopy(), {3, "ALT", 5, true, 3});
    fixture.workingCopy().execute("DELETE FROM [E1] WHERE [ID]=3");
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    select(dialog->lstEXP(), {"K7"});
    dialog->cmdIMP_Click();

    Connection other;
    other.open(Connection::connectionString(path));
    Connection& copy = fixture.workingCopy();
    // The new ID is taken from E1 alone: with records 1 and 2 there, K7 gets ID 3, the ID of the
    // rows left behind.
    QCOMPARE(rows(copy, "SELECT [ID] FROM [E1] WHERE [KEN]='K7'"), QStringList{"3"});
    for (const char* table : {"E2", "G0"})
        QCOMPARE(recordRows(copy, table, 3), recordRows(other, table, 7));
    // K7 was never evaluated, so no A1 or A2 rows exist under ID 3: the old ones were removed, not
    // merged with the copy.
    QCOMPARE(recordRows(copy, "A1", 3), QStringList{});
    QCOMPARE(recordRows(copy, "A2", 3), QStringList{});
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmEXPIMPTest::failingCopyLeavesNoPartialRecord_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("imported");
    QTest::newRow("OK goes on") << int(Msg::Ok) << QStringList{"A1", "C3"};
    QTest::newRow("Cancel stops") << int(Msg::Cancel) << QStringList{"A1"};
}

void frmEXPIMPTest::failingCopyLeavesNoPartialRecord()
{
    QFETCH(int, answer);
    QFETCH(QStringList, imported);
    Fixture fixture;
    // B2 has three specimens, so its third one (I1 = 2) exists and takes the refused mass.
    const QString path = fixture.makeProject("TE0002.00", {{1, "A1", 2, true, 1}, {2, "B2", 3, true, 1},
                                                           {3, "C3", 2, true, 1}});
    {
        // Record B2 holds a value its destination refuses, after its first specimen.
        Connection other;
        other.open(Connection::connectionString(path));
        // The Connection closes at the end of the block, before the dialog opens the file.
        refusedSpecimen(other, 2);
    }
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    dialog->lstEXP()->selectAll();
    fixture.dialogs.answer(answer);
    dialog->cmdIMP_Click();

    Connection& copy = fixture.workingCopy();
    QCOMPARE(codes(copy), QStringList({"B1-3.2", "B2-1.5"}) + imported);
    // Nothing of B2 anywhere: every row belongs to a record that is there.
    for (const char* table : {"E2", "A1", "G0"})
        QCOMPARE(rows(copy, QString("SELECT DISTINCT [ID] FROM [%1] WHERE [ID] NOT IN (SELECT [ID] FROM [E1])")
                                .arg(table)),
                 QStringList{});
    // A1 is record 3 and arrives with both of its specimens.
    QCOMPARE(recordRows(copy, "E2", 3).size(), 2);
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    // The message names the working copy, which refused the value, and SQLite's error text.
    QCOMPARE(messages[0].text, "VB-Error: 3091\n" + fixture.installation->workingCopy("tester")
                                   + "\ncannot store TEXT value in REAL column E2.M1");
    QCOMPARE(messages[0].title, QString("Export/Import"));
    QCOMPARE(messages[0].buttons(), int(Msg::OkCancel));
    // The message has OK and Cancel but no icon.
    QCOMPARE(messages[0].icon(), 0);
}

void frmEXPIMPTest::badRecordAmongMany_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("imported");   // how many of the 40 records arrive
    QTest::newRow("OK goes on") << int(Msg::Ok) << 39;
    // With Cancel, records 1 to 16 arrive, the ones before the bad record 17.
    QTest::newRow("Cancel stops") << int(Msg::Cancel) << 16;
}

// Records copied together: one that fails among them is reported as when
// each went on its own, and every other one arrives whole under the IDs
// the records get one by one.
void frmEXPIMPTest::badRecordAmongMany()
{
    QFETCH(int, answer);
    QFETCH(int, imported);
    Fixture fixture;
    QList<TestRecord> records;
    for (int i = 1; i <= 40; ++i)
        records << TestRecord{i, QString("R%1").arg(i, 2, 10, QChar('0')), 1 + i % 5, true, i % 3};
    const QString path = fixture.makeProject("TE0002.00", records);
    Connection other;
    other.open(Connection::connectionString(path));
    refusedSpecimen(other, 17);
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    dialog->lstEXP()->selectAll();
    fixture.dialogs.answer(answer);
    dialog->cmdIMP_Click();

    Connection& copy = fixture.workingCopy();
    QStringList expected{"B1-3.2", "B2-1.5"};
    QList<std::int32_t> sources;
    // Builds the expected codes and their source IDs, skipping record 17, until 2 + imported codes
    // are listed. The copies take IDs 3, 4 and so on without a gap, so the failed record takes no
    // ID.
    for (std::int32_t id = 1; expected.size() < 2 + imported; ++id)
        if (id != 17) {
            expected << QString("R%1").arg(id, 2, 10, QChar('0'));
            sources << id;
        }
    QCOMPARE(codes(copy), expected);
    for (int i = 0; i < sources.size(); ++i)
        for (const char* table : {"E1", "E2", "G0"})
            QCOMPARE(recordRows(copy, table, 3 + i), recordRows(other, table, sources[i]));
    for (const char* table : {"E2", "A1", "G0"})
        QCOMPARE(rows(copy, QString("SELECT DISTINCT [ID] FROM [%1] WHERE [ID] NOT IN (SELECT [ID] FROM [E1])")
                                .arg(table)),
                 QStringList{});
    QCOMPARE(fixture.dialogs.messageTexts(),
             QStringList{"VB-Error: 3091\n" + fixture.installation->workingCopy("tester")
                         + "\ncannot store TEXT value in REAL column E2.M1"});
    // Copying records together must not leave a transaction open after the failure.
    QVERIFY(!copy.inTransaction());
}

void frmEXPIMPTest::fullDiskLeavesEveryRecordWholeOrAbsent()
{
    Fixture fixture;
    QList<TestRecord> records;
    // Each record has 40 specimens, an evaluation and two drawings, so all 60 need far more than
    // the 64 KiB left below.
    for (int i = 1; i <= 60; ++i)
        records << TestRecord{i, QString("R%1").arg(i, 2, 10, QChar('0')), 40, true, 2};
    const QString path = fixture.makeProject("TE0002.00", records);
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));
    dialog->lstEXP()->selectAll();
    {
        // While limit is in scope, the working copy can grow by only 64 KiB; it is released at the
        // end of the block.
        FileSizeLimit limit(QFileInfo(fixture.installation->workingCopy("tester")).size() + 64 * 1024);
        // One OK is queued per record, so every error lets the import go on.
        for (int i = 0; i < 60; ++i)
            fixture.dialogs.answer(Msg::Ok);
        dialog->cmdIMP_Click();
    }
    QVERIFY(!fixture.dialogs.messages().isEmpty());
    QVERIFY(fixture.dialogs.messages().first().text.startsWith("VB-Error: "));
    Connection& copy = fixture.workingCopy();
    // mid(2) drops the two demo records and leaves the codes that arrived.
    const QStringList arrived = codes(copy).mid(2);
    QVERIFY(arrived.size() < 60);
    // Each record that arrived has all of its 40 specimens, 2 drawings and 1 A1 row.
    for (const QString& code : arrived) {
        const std::int32_t id = rows(copy, "SELECT [ID] FROM [E1] WHERE [KEN]=?", {Value(code)}).first().toInt();
        QCOMPARE(recordRows(copy, "E2", id).size(), 40);
        QCOMPARE(recordRows(copy, "G0", id).size(), 2);
        QCOMPARE(recordRows(copy, "A1", id).size(), 1);
    }
    for (const char* table : {"E2", "A1", "G0"})
        QCOMPARE(rows(copy, QString("SELECT DISTINCT [ID] FROM [%1] WHERE [ID] NOT IN (SELECT [ID] FROM [E1])")
                                .arg(table)),
                 QStringList{});
    QVERIFY(!copy.inTransaction());
    // With room again the dialog goes on.
    fixture.dialogs.clear();
    dialog->lstEXP()->selectAll();
    // Records already there raise duplicate messages, answered OK, and the rest are copied, so all
    // 2 + 60 codes end up present.
    for (int i = 0; i < 60; ++i)
        fixture.dialogs.answer(Msg::Ok);
    dialog->cmdIMP_Click();
    QCOMPARE(codes(copy).size(), 62);
}

void frmEXPIMPTest::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("not a database") << "text" << "file is not a database";
    QTest::newRow("damaged") << "damaged" << "database disk image is malformed";
    QTest::newRow("older layout without G0") << "older" << "no such table: G0";
}

void frmEXPIMPTest::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    Fixture fixture;
    QList<TestRecord> records;
    for (int i = 1; i <= 40; ++i)
        records << TestRecord{i, QString("R%1").arg(i), 30};
    const QString path = fixture.makeProject("TE0002.00", records);
    if (kind == "text") {
        QFile file(path);
        // Replaces the whole file with 8192 bytes of text.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray(8192, 'x'));
    } else if (kind == "damaged") {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        // Overwrites 16384 bytes starting at byte 12288, in the middle of the file, and leaves its
        // header intact.
        file.seek(3 * 4096);
        file.write(QByteArray(4 * 4096, char(0x5a)));
    } else {
        Connection other;
        other.open(Connection::connectionString(path));
        other.execute("DROP TABLE [G0]");
    }
    const QByteArray file = digest(path);
    const QByteArray working = digest(fixture.installation->workingCopy("tester"));
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    // TE0001.00 is opened first, so the failed open must also close it.
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));

    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.startsWith("VB-Error: "), qPrintable(messages[0].text));
    // The message names the file path and SQLite's description, each on its own line after the
    // error number.
    QVERIFY2(messages[0].text.contains("\n" + path + "\n" + description), qPrintable(messages[0].text));
    QCOMPARE(messages[0].title, QString("Export/Import"));
    QCOMPARE(dialog->lstEXP()->count(), 0);
    QVERIFY(!dialog->otherProject().isOpen());
    QCOMPARE(digest(path), file);
    // Neither the bad file nor the working copy changed while the dialog tried to read it.
    QCOMPARE(digest(fixture.installation->workingCopy("tester")), working);
    // The dialog goes on working.
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    // After the failure, choosing a good project and importing from it works as usual.
    select(dialog->lstEXP(), {"K2-2.4"});
    dialog->cmdIMP_Click();
    QCOMPARE(codes(fixture.workingCopy()), QStringList({"B1-3.2", "B2-1.5", "K2-2.4"}));
}

void frmEXPIMPTest::fileWithoutOurColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("de") << "de" << "Die Datei ist keine Projektdatenbank: die Spalte E2.V fehlt."
                        << "Externes Projekt";
    QTest::newRow("en") << "en" << "The file is not a project database: the column E2.V is missing."
                        << "External Project";
}

void frmEXPIMPTest::fileWithoutOurColumns()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    Fixture fixture(language);
    const QString path = fixture.makeProject("TE0002.00", {{7, "K7"}});
    {
        // Built into a statement unquoted, this name would end its column
        // list and add a specimen 99 to record 1 of the destination.
        Connection other;
        other.open(Connection::connectionString(path));
        // After the rename, E2 has no column named V, which is what the message reports.
        other.execute("ALTER TABLE [E2] RENAME COLUMN [V] TO \"V]) SELECT 1,99,'fremd',1,1,1,1,1,1 --\"");
    }
    const QByteArray working = digest(fixture.installation->workingCopy("tester"));
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    dialog->dirEXP_Change(fixture.folder("TE0002.00"));

    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    // The error number, the path and the missing column each take a line.
    QCOMPARE(messages[0].text, "VB-Error: 3265\n" + path + "\n" + text);
    QCOMPARE(messages[0].title, QString("Export/Import"));
    QCOMPARE(messages[0].buttons(), int(Msg::OkCancel));
    QCOMPARE(messages[0].icon(), 0);
    QCOMPARE(dialog->lstEXP()->count(), 0);
    QVERIFY(!dialog->otherProject().isOpen());
    QCOMPARE(dialog->fraEXP()->title(), caption);
    // Nothing of it can be imported.
    dialog->lstEXP()->selectAll();
    // lstEXP is empty, so importing everything copies nothing.
    dialog->cmdIMP_Click();
    QCOMPARE(rows(fixture.workingCopy(), "SELECT [ID],[I1] FROM [E2] WHERE [I1]=99"), QStringList{});
    // The working copy is byte for byte what it was, so the column name never reached a statement.
    QCOMPARE(digest(fixture.installation->workingCopy("tester")), working);
}

void frmEXPIMPTest::exportWithoutOtherProject()
{
    Fixture fixture;
    auto dialog = fixture.dialog();
    // No folder was chosen, so there is no other project to export to.
    select(dialog->lstIMP(), {"B1-3.2", "B2-1.5"});
    fixture.dialogs.answer(Msg::Cancel);
    dialog->cmdEXP_Click();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QString("VB-Error: 3704\nOperation is not allowed when the object is closed."));
    QCOMPARE(messages[0].title, QString("Export/Import"));
    // The failed export must not leave a transaction open on the working copy.
    QVERIFY(!fixture.workingCopy().inTransaction());
}

void frmEXPIMPTest::closingReportsChange()
{
    Fixture fixture;
    {
        auto dialog = fixture.dialog();
        dialog->cmdSCHLIESSEN()->click();
        // Closing without having opened a project leaves the tag empty.
        QCOMPARE(fixture.tag, QString());
    }
    auto dialog = fixture.dialog();
    dialog->dirEXP_Change(fixture.folder("TE0001.00"));
    QVERIFY(dialog->changed());
    dialog->reject();   // the close box
    // Having opened a project counts as a change, so the close box writes "OK" into the tag and
    // closes the other project.
    QCOMPARE(fixture.tag, QString("OK"));
    QVERIFY(!dialog->otherProject().isOpen());
}

void frmEXPIMPTest::mainWindowCommand()
{
    Fixture fixture;
    frmMAIN& window = *fixture.window;
    window.Tag = "OK";   // left by another dialog
    QList<bool> enabledWhileOpen;
    fixture.dialogs.handleDialog([&](QDialog&) {
        for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
            enabledWhileOpen << window.action(name)->isEnabled();
        return 0;
    });
    window.action("mnuEXPIMP")->trigger();
    QCOMPARE(enabledWhileOpen, QList<bool>({false, false, false}));
    QVERIFY(!fixture.context().GEAENDERT);
    QCOMPARE(fixture.dialogs.shown().first().text, QString("frmEXPIMP"));

    // All records of the working copy are made inactive, and the other project's record NEU is
    // active.
    fixture.workingCopy().execute("UPDATE [E1] SET [AKT]=0");
    fixture.makeProject("TE0002.00", {{5, "NEU"}});
    {
        Connection other;
        other.open(Connection::connectionString(fixture.folder("TE0002.00") + "/VALDOR.mdb"));
        other.execute("UPDATE [E1] SET [AKT]=1");
    }
    fixture.dialogs.handleDialog([&](QDialog& shown) {
        auto& dialog = static_cast<frmEXPIMP&>(shown);
        dialog.dirEXP_Change(fixture.folder("TE0002.00"));
        dialog.lstEXP()->selectAll();
        dialog.cmdIMP_Click();
        dialog.accept();
        return 1;
    });
    window.action("mnuEXPIMP")->trigger();
    // The import inside the dialog marks the working copy as changed.
    QVERIFY(fixture.context().GEAENDERT);
    // The tag still reads "OK", and the menus disabled while the dialog was open are enabled
    // again.
    QCOMPARE(window.Tag, QString("OK"));
    for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
        QVERIFY(window.action(name)->isEnabled());
    QCOMPARE(window.state(), frmMAIN::State::Start);
    // The imported record is the active one now.
    QCOMPARE(window.panel(6)->text(), QString("NEU"));
}

VALDOR_TEST_MAIN(frmEXPIMPTest)
#include "frmEXPIMP_test.moc"
