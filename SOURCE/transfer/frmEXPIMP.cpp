/*
 * Runs the dialog that copies whole records between the current project's working copy and another
 * project's database, chosen by opening its folder in a tree. Changing the tree's current folder
 * closes any other project, then opens the folder's project file when it is not one of the current
 * project's own files and has the expected columns, and lists its records. The arrow buttons pass
 * the selected IDs to UEBERTRAGEN in either direction and then refill the destination's list.
 * Signals from the folder model, the tree's scroll bar and an event filter keep one chosen folder
 * row at the top while folders load. On closing, the main window's tag is set when something
 * changed.
 */
#include "frmEXPIMP.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "RecordCopy.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "WaitCursor.h"
#include "WorkingContext.h"

#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <span>
#include <vector>

namespace {
// Also the title of every failure message, through dialogHandler.
const QString Title = QStringLiteral("Export/Import");

// Failures of the dialog: "VB-Error: " titled "Export/Import", without icon.
ErrorHandler dialogHandler()
{
    ErrorHandler handler(Title);
    handler.setIcon(0);
    return handler;
}

bool sameFile(const QString& first, const QString& second)
{
    // A path that does not exist has an empty canonical path, so it never matches anything, not
    // even another path that does not exist.
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

// The IDs of the selected entries, in list order.
std::vector<std::int32_t> selectedIds(QListWidget* list)
{
    std::vector<std::int32_t> ids;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            ids.push_back(list->item(row)->data(Qt::UserRole).toInt());
    return ids;
}
}

frmEXPIMP::frmEXPIMP(WorkingContext& context, QString& tag, QWidget* parent)
    : QDialog(parent), m_context(context), m_tag(tag), m_cnnEXP(std::make_unique<Connection>())
{
    setObjectName("frmEXPIMP");
    setWindowTitle(Title);
    setModal(true);
    createControls();
    // Form_Load runs after createControls because it sets the titles and fills the controls that
    // createControls makes.
    Form_Load();
}

frmEXPIMP::~frmEXPIMP() = default;

void frmEXPIMP::createControls()
{
    m_fraEXP = new QGroupBox(this);
    m_fraEXP->setObjectName("fraEXP");
    m_folders = new QFileSystemModel(this);
    // Only folders and drives are shown, because a project is chosen by its folder and not by its
    // file.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    m_dirEXP = new QTreeView(m_fraEXP);
    m_dirEXP->setObjectName("dirEXP");
    m_dirEXP->setModel(m_folders);
    m_dirEXP->setHeaderHidden(true);
    // Keeps only the name column; size, type and date would mean nothing for folders.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_dirEXP->hideColumn(column);
    m_lstEXP = new QListWidget(m_fraEXP);
    m_lstEXP->setObjectName("lstEXP");
    m_lstEXP->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* left = new QVBoxLayout(m_fraEXP);
    left->addWidget(m_dirEXP, 1);
    left->addWidget(m_lstEXP, 1);

    m_fraIMP = new QGroupBox(this);
    m_fraIMP->setObjectName("fraIMP");
    m_lstIMP = new QListWidget(m_fraIMP);
    m_lstIMP->setObjectName("lstIMP");
    m_lstIMP->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* right = new QVBoxLayout(m_fraIMP);
    right->addWidget(m_lstIMP);

    // Export goes from the current project (right) to the other (left).
    m_cmdEXP = new QPushButton(QString::fromUtf8("◀"), this);
    m_cmdEXP->setObjectName("cmdEXP");
    m_cmdEXP->setToolTip("Export");
    m_cmdIMP = new QPushButton(QString::fromUtf8("▶"), this);
    m_cmdIMP->setObjectName("cmdIMP");
    m_cmdIMP->setToolTip("Import");
    for (QPushButton* arrow : {m_cmdEXP, m_cmdIMP}) {
        // With auto-default off, Enter presses the default Schließen button and never starts a
        // copy.
        arrow->setAutoDefault(false);
        // The arrows are square-ish: twice their own height wide, so the two side frames get the
        // rest of the width through the column stretches.
        arrow->setFixedWidth(arrow->sizeHint().height() * 2);
    }
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(m_cmdEXP);
    arrows->addWidget(m_cmdIMP);
    arrows->addStretch();

    m_cmdSCHLIESSEN = new QPushButton("Schließen", this);
    m_cmdSCHLIESSEN->setObjectName("cmdSCHLIESSEN");
    m_cmdSCHLIESSEN->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSCHLIESSEN);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_fraEXP, 0, 0);
    grid->addLayout(arrows, 0, 1);
    grid->addWidget(m_fraIMP, 0, 2);
    grid->addLayout(buttons, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    resize(760, 520);

    // The folders come in while the dialog shows, and each arrival, removal
    // or sorting moves the rows below it. The row on top stays on top: the
    // projects folder until the user moves in the tree, from then on the
    // row the user scrolled there.
    for (const auto changing : {&QFileSystemModel::rowsAboutToBeInserted, &QFileSystemModel::rowsAboutToBeRemoved})
        connect(m_folders, changing, this, [this] { m_foldersChanging = true; });
    // The flag tells the scroll bar handler that the next scroll moves come from rows changing,
    // not from the user, so they do not replace m_topRow.
    connect(m_folders, &QFileSystemModel::layoutAboutToBeChanged, this, [this] { m_foldersChanging = true; });
    for (const auto changed : {&QFileSystemModel::rowsInserted, &QFileSystemModel::rowsRemoved})
        connect(m_folders, changed, this, &frmEXPIMP::restoreTopRow);
    connect(m_folders, &QFileSystemModel::layoutChanged, this, &frmEXPIMP::restoreTopRow);
    // indexAt(1,1) is the row at the viewport's top edge, which becomes the row to keep on top
    // once the user has moved in the tree.
    connect(m_dirEXP->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_viewTaken && !m_foldersChanging)
            m_topRow = m_dirEXP->indexAt(QPoint(1, 1));
    });
    // The filter is installed on the tree, its viewport and its scroll bar, because clicks and
    // wheel turns reach the viewport or the scroll bar rather than the tree itself.
    for (QObject* part : {static_cast<QObject*>(m_dirEXP), static_cast<QObject*>(m_dirEXP->viewport()),
                          static_cast<QObject*>(m_dirEXP->verticalScrollBar())})
        part->installEventFilter(this);
    connect(m_dirEXP->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { dirEXP_Change(m_folders->filePath(current)); });
    connect(m_cmdEXP, &QPushButton::clicked, this, &frmEXPIMP::cmdEXP_Click);
    connect(m_cmdIMP, &QPushButton::clicked, this, &frmEXPIMP::cmdIMP_Click);
    connect(m_cmdSCHLIESSEN, &QPushButton::clicked, this, &frmEXPIMP::cmdSCHLIESSEN_Click);
}

void frmEXPIMP::Form_Load()
{
    WaitCursor hourglass;
    m_fraEXP->setTitle(m_context.text("Externes Projekt", "External Project"));
    m_fraIMP->setTitle(m_context.text("Aktuelles Projekt: ", "Selected Projekt: ") + m_context.PROJEKT());
    m_cmdSCHLIESSEN->setText(m_context.text("Schließen", "Quit"));
    ErrorHandler handler = dialogHandler();
    // Opening the folder that holds the projects lets the user pick a sibling.
    if (handler.step([&] { showFolder(m_context.PROJEKTSPFAD()); }) == ErrorHandler::Cancelled)
        return;
    if (handler.step([&] { LISTEFUELLEN(m_context.cnnX(), m_lstIMP); }) == ErrorHandler::Cancelled)
        return;
    // showFolder makes the projects folder current, which runs dirEXP_Change. That call may open a
    // project and set m_changed, so m_changed is cleared here so that the folder chosen at load is
    // not reported as a change.
    m_changed = false;
}

void frmEXPIMP::showFolder(const QString& folder)
{
    const QModelIndex index = m_folders->index(folder);
    // Thrown inside a handler step, so the failure reaches the user with the folder named.
    if (!index.isValid())
        throw RuntimeError::concerning(RuntimeError::PathNotFound, folder);
    m_dirEXP->setCurrentIndex(index);
    m_dirEXP->expand(index);
    // The projects folder is the row kept on top until the user moves in the tree.
    m_topRow = index;
    restoreTopRow();
}

void frmEXPIMP::restoreTopRow()
{
    // Cleared first: the scroll that follows is part of the row change and is not recorded by the
    // scroll bar handler.
    m_foldersChanging = false;
    if (m_topRow.isValid())
        m_dirEXP->scrollTo(m_topRow, QAbstractItemView::PositionAtTop);
}

void frmEXPIMP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only now has the tree its height.
    if (!m_viewTaken)
        restoreTopRow();
}

bool frmEXPIMP::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // Any press, wheel turn or key in the tree hands the top row over to the user for the rest
        // of the dialog.
        m_viewTaken = true;
        break;
    default:
        break;
    }
    // The events are only noted, never consumed.
    return QDialog::eventFilter(watched, event);
}

void frmEXPIMP::LISTEFUELLEN(Connection& connection, QListWidget* list)
{
    list->clear();
    // The record with KEN 'M' is left out; the rest come sorted by code.
    Recordset records(connection, "SELECT * FROM [E1] WHERE [KEN]<>'M' ORDER BY [KEN]");
    if (records.IsEOF()) {
        // A placeholder, not a record: it cannot be selected.
        auto* empty = new QListWidgetItem("<leer>", list);
        empty->setFlags(Qt::NoItemFlags);
        return;
    }
    for (; !records.IsEOF(); records.MoveNext()) {
        // By name: another project's table may order its columns otherwise.
        auto* entry =
            new QListWidgetItem(records.Field("KEN").toText() + " (" + records.Field("KOM").toText() + ")", list);
        // The ID travels with the entry, and selectedIds reads it back.
        entry->setData(Qt::UserRole, records.Field("ID").toLong());
    }
}

void frmEXPIMP::dirEXP_Change(const QString& folder)
{
    // The left side shows exactly the folder chosen: the project it holds,
    // or none.
    m_lstEXP->clear();
    // Closed before any test, so a folder without a usable project leaves the left side with no
    // project and the default title.
    closeOtherProject();
    // A folder holds a project only when it contains a file named after the program with the .mdb
    // extension.
    const QString candidate = FileSystem::join(folder, WorkingContext::ProgramTitle + ".mdb");
    if (!isOtherProject(candidate) || !FileSystem::fileExists(candidate))
        return;
    WaitCursor hourglass;
    ErrorHandler handler = dialogHandler();
    if (handler.step([&] { openOtherProject(candidate); }) == ErrorHandler::Cancelled)
        return;
    // The opening failed and the user chose to go on. The list stays empty and the title stays the
    // default.
    if (handler.failures() > 0)
        return;
    if (handler.step([&] { LISTEFUELLEN(*m_cnnEXP, m_lstEXP); }) == ErrorHandler::Cancelled)
        return;
    // The title names the folder only after the list has been filled.
    m_fraEXP->setTitle(m_context.text("Projekt ", "Project ") + QFileInfo(folder).fileName());
}

// The current project is never its own partner, in none of its files: the
// working copy, the project database itself (saving replaces it). Nor is
// the empty template that every new project starts from.
bool frmEXPIMP::isOtherProject(const QString& candidate) const
{
    for (const QString& own : {m_context.XMDBPFAD(), m_context.projectDatabasePath(), m_context.templatePath()})
        if (sameFile(candidate, own))
            return false;
    return true;
}

void frmEXPIMP::closeOtherProject()
{
    m_cnnEXP->close();
    m_fraEXP->setTitle(m_context.text("Externes Projekt", "External Project"));
}

// The project is taken only when its file is a whole database of our
// layout; otherwise the message names the file.
void frmEXPIMP::openOtherProject(const QString& candidate)
{
    // Opened in a separate connection, so m_cnnEXP is replaced only when every check passes and
    // the previous state stays untouched on failure.
    auto opened = std::make_unique<Connection>();
    try {
        opened->open(Connection::connectionString(candidate));
        opened->checkIntegrity();
    } catch (const RuntimeError& error) {
        // The error keeps its number and gains the file's path as its first line.
        throw RuntimeError(error.number(), candidate + "\n" + error.description());
    }
    const QString missing = RecordCopy::missingColumn(*opened);
    if (!missing.isEmpty())
        throw RuntimeError(RuntimeError::ItemNotFound,
                           candidate + "\n"
                               + m_context.text("Die Datei ist keine Projektdatenbank: die Spalte " + missing
                                                    + " fehlt.",
                                                "The file is not a project database: the column " + missing
                                                    + " is missing."));
    m_cnnEXP = std::move(opened);
    // Opening another project is reported to the main window as a change, through done.
    m_changed = true;
}

void frmEXPIMP::UEBERTRAGEN(Connection& source, QListWidget* list, Connection& destination)
{
    WaitCursor hourglass;
    ErrorHandler handler = dialogHandler();
    RecordCopy copy(source, destination);
    const std::vector<std::int32_t> ids = selectedIds(list);
    for (std::size_t next = 0; next < ids.size(); ++next) {
        // The records that need no word with the user go over together; the
        // next one on its own.
        next += copy.copyUnasked(std::span(ids).subspan(next));
        // Otherwise ids[next] is copied here only if its code is not yet in the destination.
        if (next == ids.size())
            break;
        QString code;
        bool present = false;
        if (handler.step([&] {
                code = copy.code(ids[next]);
                present = copy.exists(code);
                if (!present)
                    copy.copy(ids[next]);
            }) == ErrorHandler::Cancelled)
            return;
        // After a copy here, the loop's ++next moves on to the next ID and copyUnasked runs again.
        if (!present)
            continue;
        // Nothing stays locked while the user answers.
        if (handler.step([&] { copy.commit(); }) == ErrorHandler::Cancelled)
            return;
        // OK goes on with the following IDs and Cancel stops. The copies made so far were already
        // committed just above.
        if (DialogService::instance().msgBox("Datensatz " + code + " ist bereits vorhanden!",
                                             Msg::OkCancel | Msg::Exclamation, WorkingContext::ProgramTitle)
            == Msg::Cancel)
            return;
    }
    // Commits whatever was copied since the last commit, including the final batch from
    // copyUnasked.
    handler.step([&] { copy.commit(); });
}

void frmEXPIMP::cmdEXP_Click()
{
    if (m_lstIMP->selectedItems().isEmpty())
        return;
    // The current project is the source, and m_changed is not set: an export leaves the working
    // copy as it was.
    UEBERTRAGEN(m_context.cnnX(), m_lstIMP, *m_cnnEXP);
    // Without an open other project there is no left list to refill.
    if (m_cnnEXP->isOpen())
        dialogHandler().step([&] { LISTEFUELLEN(*m_cnnEXP, m_lstEXP); });
}

void frmEXPIMP::cmdIMP_Click()
{
    if (m_lstEXP->selectedItems().isEmpty())
        return;
    UEBERTRAGEN(*m_cnnEXP, m_lstEXP, m_context.cnnX());
    dialogHandler().step([&] { LISTEFUELLEN(m_context.cnnX(), m_lstIMP); });
    m_changed = true;
}

void frmEXPIMP::cmdSCHLIESSEN_Click()
{
    accept();
}

void frmEXPIMP::done(int result)
{
    // Only the first call of done reports, so later calls cannot close or report twice.
    if (!m_closed) {
        m_closed = true;
        if (m_changed) {
            m_cnnEXP->close();
            // The tag is set only when something changed; otherwise it is left as the caller set
            // it.
            m_tag = "OK";
        }
    }
    QDialog::done(result);
}
