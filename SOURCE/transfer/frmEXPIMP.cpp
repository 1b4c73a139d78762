#include "frmEXPIMP.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "RecordCopy.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "WaitCursor.h"
#include "WorkingContext.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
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
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

QList<QListWidgetItem*> selectedInOrder(QListWidget* list)
{
    QList<QListWidgetItem*> selected;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            selected << list->item(row);
    return selected;
}
}

frmEXPIMP::frmEXPIMP(WorkingContext& context, QString& tag, QWidget* parent)
    : QDialog(parent), m_context(context), m_tag(tag), m_cnnEXP(std::make_unique<Connection>())
{
    setObjectName("frmEXPIMP");
    setWindowTitle(Title);
    setModal(true);
    createControls();
    Form_Load();
}

frmEXPIMP::~frmEXPIMP() = default;

void frmEXPIMP::createControls()
{
    m_fraEXP = new QGroupBox(this);
    m_fraEXP->setObjectName("fraEXP");
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    m_dirEXP = new QTreeView(m_fraEXP);
    m_dirEXP->setObjectName("dirEXP");
    m_dirEXP->setModel(m_folders);
    m_dirEXP->setHeaderHidden(true);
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
        arrow->setAutoDefault(false);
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

    // The folders come in while the dialog shows: as the chosen folder's
    // parents arrive, it is kept in view.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        const QModelIndex current = m_dirEXP->currentIndex();
        const QString chosen = m_folders->filePath(current);
        if (chosen == path || chosen.startsWith(path.endsWith('/') ? path : path + '/'))
            m_dirEXP->scrollTo(current, QAbstractItemView::PositionAtTop);
    });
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
    m_changed = false;
}

void frmEXPIMP::showFolder(const QString& folder)
{
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid())
        throw RuntimeError::concerning(RuntimeError::PathNotFound, folder);
    m_dirEXP->setCurrentIndex(index);
    m_dirEXP->expand(index);
    m_dirEXP->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void frmEXPIMP::LISTEFUELLEN(Connection& connection, QListWidget* list)
{
    list->clear();
    Recordset records(connection, "SELECT * FROM [E1] WHERE [KEN]<>'M' ORDER BY [KEN]");
    if (records.IsEOF()) {
        // A placeholder, not a record: it cannot be selected.
        auto* empty = new QListWidgetItem("<leer>", list);
        empty->setFlags(Qt::NoItemFlags);
        return;
    }
    for (; !records.IsEOF(); records.MoveNext()) {
        auto* entry = new QListWidgetItem(records.Field(1).toText() + " (" + records.Field(2).toText() + ")", list);
        entry->setData(Qt::UserRole, records.Field(0).toLong());
    }
}

void frmEXPIMP::dirEXP_Change(const QString& folder)
{
    m_lstEXP->clear();
    const QString candidate = FileSystem::join(folder, WorkingContext::ProgramTitle + ".mdb");
    // The working copy is never offered as another project.
    if (sameFile(candidate, m_context.XMDBPFAD()))
        return;
    if (!FileSystem::fileExists(candidate))
        return;
    WaitCursor hourglass;
    ErrorHandler handler = dialogHandler();
    if (handler.step([&] { openOtherProject(candidate); }) == ErrorHandler::Cancelled)
        return;
    if (handler.failures() > 0)
        return;
    if (handler.step([&] { LISTEFUELLEN(*m_cnnEXP, m_lstEXP); }) == ErrorHandler::Cancelled)
        return;
    m_fraEXP->setTitle(m_context.text("Projekt ", "Project ") + QFileInfo(folder).fileName());
}

// The project is taken only when its file is a whole database of our
// layout; otherwise the message names the file and the previous project
// stays open.
void frmEXPIMP::openOtherProject(const QString& candidate)
{
    auto opened = std::make_unique<Connection>();
    try {
        opened->open(Connection::connectionString(candidate));
        opened->checkIntegrity();
        RecordCopy::checkLayout(*opened);
    } catch (const RuntimeError& error) {
        throw RuntimeError(error.number(), candidate + "\n" + error.description());
    }
    if (m_cnnEXP->isOpen())
        m_cnnEXP->close();
    else
        m_changed = true;
    m_cnnEXP = std::move(opened);
}

void frmEXPIMP::UEBERTRAGEN(Connection& source, QListWidget* list, Connection& destination)
{
    WaitCursor hourglass;
    ErrorHandler handler = dialogHandler();
    RecordCopy copy(source, destination);
    for (QListWidgetItem* entry : selectedInOrder(list)) {
        const std::int32_t id = entry->data(Qt::UserRole).toInt();
        QString code;
        bool present = false;
        if (handler.step([&] {
                code = copy.code(id);
                present = copy.exists(code);
                if (!present)
                    copy.copy(id);
            }) == ErrorHandler::Cancelled)
            return;
        if (!present)
            continue;
        // Nothing stays locked while the user answers.
        if (handler.step([&] { copy.commit(); }) == ErrorHandler::Cancelled)
            return;
        if (DialogService::instance().msgBox("Datensatz " + code + " ist bereits vorhanden!",
                                             Msg::OkCancel | Msg::Exclamation, WorkingContext::ProgramTitle)
            == Msg::Cancel)
            return;
    }
    handler.step([&] { copy.commit(); });
}

void frmEXPIMP::cmdEXP_Click()
{
    if (m_lstIMP->selectedItems().isEmpty())
        return;
    UEBERTRAGEN(m_context.cnnX(), m_lstIMP, *m_cnnEXP);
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
    if (!m_closed) {
        m_closed = true;
        if (m_changed) {
            m_cnnEXP->close();
            m_tag = "OK";
        }
    }
    QDialog::done(result);
}
