// The frame program's first start: no hand-over yet, and the dialog lays out
// a demo or hands over existing data; what is missing is said, and the
// dialog stays open.
#include "Connection.h"
#include "FirstStartDialog.h"
#include "FrameProgram.h"
#include "Recordset.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
void type(FirstStartDialog& dialog, const char* field, const QString& text)
{
    // Finds the line edit by object name; QVERIFY in this void helper returns from it early when
    // the field is missing.
    auto* edit = dialog.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    // Selecting everything first makes the typed text replace what the field held.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void click(FirstStartDialog& dialog, const char* button)
{
    // QAbstractButton covers both push buttons and radio buttons.
    auto* target = dialog.findChild<QAbstractButton*>(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

// Reads the user's ADMIN row from ARCHIV.mdb in the database folder and returns projects folder,
// project and editor, or an empty list when the user has no row.
QStringList handOver(const QString& databaseFolder, const QString& user)
{
    Connection archive;
    archive.open(Connection::connectionString(databaseFolder + "/ARCHIV.mdb"));
    Recordset row(archive, "SELECT [PROJEKTSPFAD],[PROJEKT],[BEARBEITER] FROM [ADMIN] WHERE [BENUTZER]=?",
                  {Value(user)});
    if (row.IsEOF())
        return {};
    return {row.Field(0).toText(), row.Field(1).toText(), row.Field(2).toText()};
}
}

class FirstStartDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_programFolder;   // a system installation's

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        // A fresh temporary folder per test, holding a program folder with an empty project
        // database VALDOR.mdb.
        m_dir = std::make_unique<QTemporaryDir>();
        m_programFolder = path("usr/share/valdor");
        QVERIFY(QDir().mkpath(m_programFolder));
        Schema::createProjectDatabase(m_programFolder + "/VALDOR.mdb");
    }

    // Typing a folder for the demo and starting lays out the demo's data
    // (no copy of an installed program) and hands its project over.
    void demo()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        FirstStartDialog dialog(m_programFolder, env);
        dialog.show();
        // The demo option is chosen when the dialog opens.
        QVERIFY(dialog.findChild<QRadioButton*>("demo")->isChecked());
        type(dialog, "demoFolder", path("demo"));
        click(dialog, "start");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The program to start is the installed program folder, and no dialog or message was shown
        // on the way.
        QCOMPARE(dialog.programToStart(), m_programFolder);
        QCOMPARE(dialogs.shown().size(), 0);
        // The demo project database is laid out under PROJEKTE/TE0000.00 of the typed folder.
        QVERIFY(QFile::exists(path("demo/PROJEKTE/TE0000.00/VALDOR.mdb")));
        QVERIFY(!QFile::exists(path("demo/VALDOR")));
        QVERIFY(FrameProgram::hasHandOver(env));
        // The hand-over for TESTER names the demo projects folder, the demo project and TESTER as
        // editor.
        QCOMPARE(handOver(path("demo/DATEN"), "TESTER"), (QStringList{path("demo/PROJEKTE"), "TE0000.00", "TESTER"}));
    }

    // Existing data: a database folder with VORGABE.mdb and a project folder
    // with VALDOR.mdb; either missing is said and nothing is handed over.
    void existingData_data()
    {
        // presets and project say which of the two databases is created; an empty message means
        // the start must succeed.
        QTest::addColumn<bool>("presets");
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // Each missing database has its own message, in German or English after the environment's
        // language.
        QTest::newRow("no presets") << false << true << "de" << "Im Datenbankordner fehlt VORGABE.mdb.";
        QTest::newRow("no project database") << true << false << "de" << "Im Projektordner fehlt VALDOR.mdb.";
        QTest::newRow("no presets, English") << false << true << "en" << "The database folder holds no VORGABE.mdb.";
        QTest::newRow("no project database, English")
            << true << false << "en" << "The project folder holds no VALDOR.mdb.";
        QTest::newRow("both there") << true << true << "de" << QString();
    }

    void existingData()
    {
        QFETCH(bool, presets);
        QFETCH(bool, project);
        QFETCH(QString, language);
        QFETCH(QString, message);
        TestEnvironment env;
        // The environment's language chooses the language of the message.
        env.language = language;
        ScriptedDialogService dialogs;
        // Both folders exist in every row; only the database files in them vary.
        QVERIFY(QDir().mkpath(path("lab/daten")));
        QVERIFY(QDir().mkpath(path("lab/projekte/TE0815.00")));
        if (presets)
            Schema::createPresetsDatabase(path("lab/daten/VORGABE.mdb"));
        if (project)
            Schema::createProjectDatabase(path("lab/projekte/TE0815.00/VALDOR.mdb"));

        FirstStartDialog dialog(m_programFolder, env);
        dialog.show();
        // Typing a database folder must select the existing-data option.
        type(dialog, "databaseFolder", path("lab/daten"));
        QVERIFY(dialog.findChild<QRadioButton*>("existing")->isChecked());
        // The project folder chosen in the folder dialog.
        dialogs.handleDialog([&](QDialog& chooser) {
            // The folder chooser is scripted: it selects the project folder and is accepted.
            auto& files = dynamic_cast<QFileDialog&>(chooser);
            files.selectFile(path("lab/projekte/TE0815.00"));
            return int(QDialog::Accepted);
        });
        click(dialog, "projectFolderChoose");
        // The folder chosen in the dialog is written into the project folder field.
        QCOMPARE(dialog.findChild<QLineEdit*>("projectFolder")->text(), path("lab/projekte/TE0815.00"));
        click(dialog, "start");

        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.programToStart(), m_programFolder);
            QCOMPARE(dialogs.messages().size(), 0);
            // The database folder is kept in the settings under Datenbankpfad.
            QCOMPARE(env.settings.value("Datenbankpfad"), path("lab/daten"));
            // The chosen folder is split into its parent as projects folder and its last part as
            // project, with "tester" as editor.
            QCOMPARE(handOver(path("lab/daten"), "TESTER"),
                     (QStringList{path("lab/projekte"), "TE0815.00", "tester"}));
            return;
        }
        // On a missing database the dialog stays open with no program to start, says so once with
        // OK only and an exclamation icon under Terravis, and writes neither hand-over nor
        // ARCHIV.mdb.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.programToStart(), QString());
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages()[0].text, message);
        QCOMPARE(dialogs.messages()[0].style, Msg::OkOnly | Msg::Exclamation);
        QCOMPARE(dialogs.messages()[0].title, QString("Terravis"));
        QVERIFY(!FrameProgram::hasHandOver(env));
        QVERIFY(!QFile::exists(path("lab/daten/ARCHIV.mdb")));
    }

    // Return, as the dialog opens, starts with the demo: it does not open a
    // folder dialog.
    void returnStartsTheDemo()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        FirstStartDialog dialog(m_programFolder, env);
        // The demo folder is filled in before the dialog is shown.
        dialog.findChild<QLineEdit*>("demoFolder")->setText(path("demo"));
        dialog.show();
        // Waiting until the window is active makes sure a widget holds the focus before Return is
        // pressed.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Return goes to whatever widget has the focus when the dialog opens.
        QTest::keyClick(focus, Qt::Key_Return);
        // No folder dialog may open, and the demo is laid out.
        QCOMPARE(dialogs.shown().size(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(path("demo/PROJEKTE/TE0000.00/VALDOR.mdb")));
    }

    // No folder for the demo: said, nothing laid out.
    void demoWithoutFolder()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        FirstStartDialog dialog(m_programFolder, env);
        dialog.show();
        // Cleared after showing, so the field is empty when start is pressed.
        dialog.findChild<QLineEdit*>("demoFolder")->clear();
        click(dialog, "start");
        QVERIFY(dialog.isVisible());
        // The default language is German, so the message about the missing folder comes in German.
        QCOMPARE(dialogs.messageTexts(), QStringList{"Bitte einen Ordner für die Demo-Installation angeben."});
    }
};

VALDOR_TEST_MAIN(FirstStartDialogTest)
#include "FirstStartDialog_test.moc"
