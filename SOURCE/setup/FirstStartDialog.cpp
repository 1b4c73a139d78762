/*
 * Asks on first start whether to lay out a demo installation or to use existing database and
 * project folders. accept() runs setUp() and closes the dialog only when setUp has left a
 * non-empty m_programToStart. problem() clears that value and shows a message, so any failed check
 * or RuntimeError keeps the dialog open for another try. The demo path gets its value from
 * FrameProgram::layOutDemoOf; the existing-data path first writes a hand-over record through
 * FrameProgram and then stores the program folder.
 */
#include "FirstStartDialog.h"

#include "DialogService.h"
#include "FileSystem.h"
#include "FrameProgram.h"
#include "RuntimeError.h"
#include "SystemEnvironment.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Terravis");
}

FirstStartDialog::FirstStartDialog(QString programFolder, SystemEnvironment& environment, QWidget* parent)
    : QDialog(parent),
      m_programFolder(std::move(programFolder)),
      m_environment(environment),
      m_english(environment.languageName() == "en")
{
    setObjectName("FirstStartDialog");
    setWindowTitle(Title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("VALDOR ist noch kein Projekt übergeben. Womit soll VALDOR arbeiten?",
                                      "No project has been handed over to VALDOR yet. What should VALDOR work on?")));

    m_demo = new QRadioButton(text("Eine Demo-Installation anlegen in", "Create a demo installation in"));
    m_demo->setObjectName("demo");
    // The demo is preselected, so Return with no other input lays out a demo in the suggested
    // folder.
    m_demo->setChecked(true);
    layout->addWidget(m_demo);
    // folderField links the field to m_demo or m_existing, so those buttons must be created before
    // it is called.
    m_demoFolder = folderField("demoFolder");
    m_demoFolder->setText(QDir::homePath() + "/valdor-demo");
    layout->addWidget(m_demoFolder);

    m_existing = new QRadioButton(text("Vorhandene Daten verwenden", "Use existing data"));
    m_existing->setObjectName("existing");
    layout->addWidget(m_existing);
    auto* existing = new QGridLayout;
    existing->addWidget(new QLabel(text("Datenbankordner (mit VORGABE.mdb):", "Database folder (with VORGABE.mdb):")), 0, 0);
    m_databaseFolder = folderField("databaseFolder");
    existing->addWidget(new QLabel(text("Projektordner (mit VALDOR.mdb):", "Project folder (with VALDOR.mdb):")), 1, 0);
    m_projectFolder = folderField("projectFolder");
    // Puts the database folder in row 0 and the project folder in row 1, next to their labels.
    int row = 0;
    for (QLineEdit* field : {m_databaseFolder, m_projectFolder}) {
        auto* choose = new QPushButton("…");
        choose->setObjectName(field->objectName() + "Choose");
        choose->setMaximumWidth(40);
        // Return starts VALDOR, also when a "…" button has the focus.
        choose->setAutoDefault(false);
        connect(choose, &QPushButton::clicked, this, [this, field] { browse(field); });
        existing->addWidget(field, row, 1);
        existing->addWidget(choose, row++, 2);
    }
    layout->addLayout(existing);

    auto* buttons = new QDialogButtonBox;
    QPushButton* start = buttons->addButton(text("VALDOR starten", "Start VALDOR"), QDialogButtonBox::AcceptRole);
    start->setObjectName("start");
    start->setDefault(true);
    start->setFocus();
    buttons->addButton(text("Abbrechen", "Cancel"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstStartDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FirstStartDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* FirstStartDialog::folderField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setMinimumWidth(320);
    // Typing into a field chooses what it belongs to.
    QRadioButton* choice = name == "demoFolder" ? m_demo : m_existing;
    connect(field, &QLineEdit::textEdited, choice, [choice] { choice->setChecked(true); });
    return field;
}

void FirstStartDialog::browse(QLineEdit* field)
{
    // An empty field starts the folder choice in the home folder.
    QFileDialog dialog(this, windowTitle(), field->text().isEmpty() ? QDir::homePath() : field->text());
    dialog.setObjectName("folderChoice");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (DialogService::instance().exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    field->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    // A chosen folder counts as a choice of existing data, just as typing does.
    m_existing->setChecked(true);
}

void FirstStartDialog::accept()
{
    try {
        setUp();
    } catch (const RuntimeError& error) {
        problem(error.description());
    }
    // problem() has cleared the value on every failure, so the dialog stays open.
    if (!m_programToStart.isEmpty())
        QDialog::accept();
}

void FirstStartDialog::setUp()
{
    if (m_demo->isChecked()) {
        // Surrounding spaces are ignored; a folder made only of spaces counts as empty.
        const QString folder = m_demoFolder->text().trimmed();
        if (folder.isEmpty())
            return problem(text("Bitte einen Ordner für die Demo-Installation angeben.",
                                "Please give a folder for the demo installation."));
        m_programToStart = FrameProgram::layOutDemoOf(QDir::fromNativeSeparators(folder), m_programFolder, m_environment);
        return;
    }
    // cleanPath of an empty text is empty, so the emptiness checks below test the raw text;
    // without them, "/VORGABE.mdb" at the root would be probed.
    const QString databases = QDir::cleanPath(QDir::fromNativeSeparators(m_databaseFolder->text().trimmed()));
    const QString project = QDir::cleanPath(QDir::fromNativeSeparators(m_projectFolder->text().trimmed()));
    if (m_databaseFolder->text().trimmed().isEmpty() || !FileSystem::fileExists(databases + "/VORGABE.mdb"))
        return problem(text("Im Datenbankordner fehlt VORGABE.mdb.", "The database folder holds no VORGABE.mdb."));
    if (m_projectFolder->text().trimmed().isEmpty() || !FileSystem::fileExists(project + "/VALDOR.mdb"))
        return problem(text("Im Projektordner fehlt VALDOR.mdb.", "The project folder holds no VALDOR.mdb."));
    // The project folder is split into its parent and its own name; for example, "/data/p1" gives
    // "/data" and "p1".
    FrameProgram::writeHandOver({databases, FileSystem::parentFolder(project), QFileInfo(project).fileName(),
                                 m_environment.logOnName()},
                                m_environment);
    // Any non-empty value lets accept() close the dialog.
    m_programToStart = m_programFolder;
}

void FirstStartDialog::problem(const QString& message)
{
    // A message replaces any program set before it, so accept() will not close the dialog.
    m_programToStart.clear();
    DialogService::instance().msgBox(message, Msg::OkOnly | Msg::Exclamation, Title);
}
