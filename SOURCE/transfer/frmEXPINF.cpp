/*
 * Transfers one record of the current project into the KENINF information system. Both sides are
 * listed: the left with all project records, the right with the information system's records that
 * belong to this project. The user selects a source on the left and, on the right, either a record
 * to overwrite or none to create a new one. The export runs as one transaction on the information
 * system's connection. A new record gets the largest existing ID plus one and receives its code
 * and comment, a header of project, source, editor and date, and the values; an existing one
 * receives only the values. The values are dry density, water content in percent and void ratio,
 * taken from the first specimen in table A2.
 */
#include "frmEXPINF.h"

#include "Clock.h"
#include "Connection.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "WorkingContext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <optional>

namespace {
const QString Title = QStringLiteral("Export Informationssystem");
const QString InformationSystem = QStringLiteral("KENINF");
// Written as QUELLE in every header that this dialog creates.
const QString SourceCode = QStringLiteral("IG");

// Failures: "VB-Error: " without icon, titled as given.
ErrorHandler handlerTitled(const QString& title)
{
    ErrorHandler handler(title);
    handler.setIcon(0);
    return handler;
}

// The water content in percent; an absent or zero one gives 0.
Value percent(const Value& fraction)
{
    if (fraction.isEmpty() || fraction.isNull() || fraction.toDouble() == 0)
        return Value(0.0f);
    // Turns a fraction into percent: 0.235 gives 23.5, stored as float.
    return Value(float(fraction.toDouble() * 100.0));
}

std::int32_t entryId(const QListWidgetItem* entry)
{
    // The record ID that LISTENLADEN and DATENSATZUEBERNEHMEN stored with the entry.
    return entry->data(Qt::UserRole).toInt();
}
}

frmEXPINF::frmEXPINF(WorkingContext& context, QProgressBar* progress, QWidget* parent)
    : QDialog(parent), m_context(context), m_progress(progress)
{
    setObjectName("frmEXPINF");
    setWindowTitle(Title);
    setModal(true);
    createControls();
    Form_Load();
}

frmEXPINF::~frmEXPINF() = default;

void frmEXPINF::createControls()
{
    const char* names[] = {"lblAKTP1", "lblAKTP2", "lblAKTI1", "lblAKTI2", "lblAKTI3"};
    for (int i = 0; i < 5; ++i) {
        // label() finds these by the object names set here.
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(names[i]);
    }
    m_fraPROJ = new QGroupBox("Aktuelles Projekt", this);
    m_fraPROJ->setObjectName("fraPROJ");
    m_lstPROJ = new QListWidget(m_fraPROJ);
    m_lstPROJ->setObjectName("lstPROJ");
    m_lstPROJ->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* left = new QVBoxLayout(m_fraPROJ);
    left->addWidget(m_labels[0]);
    left->addWidget(m_labels[1]);
    left->addWidget(m_lstPROJ);

    m_fraINF = new QGroupBox("Informations System", this);
    m_fraINF->setObjectName("fraINF");
    m_lstINF = new QListWidget(m_fraINF);
    m_lstINF->setObjectName("lstINF");
    m_lstINF->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* right = new QVBoxLayout(m_fraINF);
    for (int i = 2; i < 5; ++i)
        right->addWidget(m_labels[i]);
    right->addWidget(m_lstINF);

    m_cmdUEBERNEHMEN = new QPushButton(this);
    m_cmdUEBERNEHMEN->setObjectName("cmdUEBERNEHMEN");
    m_cmdUEBERNEHMEN->setAutoDefault(false);
    m_cmdSCHLIESSEN = new QPushButton(this);
    m_cmdSCHLIESSEN->setObjectName("cmdSCHLIESSEN");
    m_cmdSCHLIESSEN->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdUEBERNEHMEN);
    buttons->addWidget(m_cmdSCHLIESSEN);

    auto* frames = new QHBoxLayout;
    frames->addWidget(m_fraPROJ);
    frames->addWidget(m_fraINF);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(m_lstINF, &QListWidget::itemClicked, this, &frmEXPINF::lstINF_Click);
    connect(m_cmdUEBERNEHMEN, &QPushButton::clicked, this, &frmEXPINF::cmdUEBERNEHMEN_Click);
    connect(m_cmdSCHLIESSEN, &QPushButton::clicked, this, &frmEXPINF::cmdSCHLIESSEN_Click);
}

QLabel* frmEXPINF::label(const QString& name) const
{
    for (QLabel* candidate : m_labels)
        if (candidate->objectName() == name)
            return candidate;
    // An unknown name gives null.
    return nullptr;
}

void frmEXPINF::Form_Load()
{
    WaitCursor hourglass;
    const auto text = [&](const char* german, const char* english) {
        return m_context.text(QString::fromUtf8(german), QString::fromUtf8(english));
    };
    m_labels[0]->setText(text("Datensätze", "Files"));
    m_labels[1]->setText(text("des aktuellen Projektes", "from current project"));
    m_labels[2]->setText(text("Datensätze", "Files"));
    m_labels[3]->setText(text("des aktuellen Projektes", "from current project"));
    m_labels[4]->setText(text("im Informationssystem", "in the information system"));
    m_cmdUEBERNEHMEN->setText(text("Übernehmen", "Apply"));
    m_cmdSCHLIESSEN->setText(text("Schließen", "Quit"));
    m_projekt = m_context.PROJEKT();
    m_bearbeiter = m_context.BEARBEITER();
    // The date is taken once, when the dialog loads, and every header written in this dialog
    // carries it.
    m_datum = Clock::instance().now().toString("dd.MM.yy");
    showProgress(true);

    ErrorHandler handler = handlerTitled(QString());
    if (handler.step([&] {
            m_records = std::make_unique<clsDATEN>(m_context);
            m_results = std::make_unique<clsDATEN>(m_context);
            // m_results reads the results table A2, while m_records stays on its default table.
            m_results->setETABELLE("A2");
        }) == ErrorHandler::Cancelled)
        return showProgress(false);
    // When the information system is missing, the lists stay empty and the dialog still opens.
    if (handler.step([&] { m_infoOpen = openInformationSystem(); }) == ErrorHandler::Cancelled || !m_infoOpen)
        return showProgress(false);
    // -1 means no entry on the right is selected, so lstINF_Click treats the first click as a
    // choice.
    m_selectedINF = -1;
    handler.step([&] { LISTENLADEN(m_lstPROJ, m_lstINF); });
    showProgress(false);
}

// The information system's three objects share one connection, so one
// record's export can be one transaction.
bool frmEXPINF::openInformationSystem()
{
    bool found = false;
    m_infoRecords = std::make_unique<clsDATEN>(m_context);
    m_infoRecords->setEINFMDB(InformationSystem, found);
    if (!found) {
        // The cursor goes back to normal so the message does not appear under the hourglass of
        // Form_Load.
        WaitCursor::normal();
        DialogService::instance().msgBox("Informationssystem KENINF ist nicht installiert!",
                                         Msg::OkOnly | Msg::Exclamation, WorkingContext::ProgramTitle);
        return false;
    }
    m_infoHeaders = std::make_unique<clsDATEN>(m_context);
    // Headers, records and values work on one database, which is what lets DATENSATZUEBERNEHMEN
    // cover all three with one transaction.
    m_infoHeaders->setDatabaseOf(*m_infoRecords);
    m_infoHeaders->setETABELLE("E0");
    m_infoValues = std::make_unique<clsDATEN>(m_context);
    m_infoValues->setDatabaseOf(*m_infoRecords);
    m_infoValues->setETABELLE("E3");
    m_infoRecords->setETABELLE("E1");
    Connection& database = m_infoRecords->database();
    try {
        for (const QString table : {"E0", "E1", "E3"})
            Recordset(database, "SELECT * FROM [" + table + "] WHERE 0");
    } catch (const RuntimeError& error) {
        throw RuntimeError(error.number(), database.path() + "\n" + error.description());
    }
    return true;
}

void frmEXPINF::showProgress(bool shown)
{
    if (m_progress)
        m_progress->setVisible(shown);
}

void frmEXPINF::setProgress(int value)
{
    if (m_progress)
        m_progress->setValue(value);
}

void frmEXPINF::LISTENLADEN(QListWidget* left, QListWidget* right)
{
    left->clear();
    right->clear();
    const auto fill = [&](clsDATEN& ids, std::array<clsDATEN::Criterion, 4> criteria, clsDATEN& codes,
                          QListWidget* list) {
        std::vector<std::int32_t> found;
        // When IDKRIT fails, that list stays empty.
        if (!ids.IDKRIT(found, criteria))
            return;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // IDs of zero or below are not listed.
            if (found[i] <= 0)
                continue;
            codes.setESPIDW(found[i]);
            Value code;
            // A code that cannot be read ends that list. The entries added so far stay.
            if (!codes.DTVV("KEN", code))
                return;
            auto* entry = new QListWidgetItem(code.toText(), list);
            entry->setData(Qt::UserRole, found[i]);
            // Progress runs per list: the 3rd of 4 IDs gives lround(75.0) = 75.
            setProgress(int(std::lround(double(i + 1) / double(found.size()) * 100.0)));
        }
    };
    fill(*m_records, {clsDATEN::Criterion{"ID", {}, {}}}, *m_records, left);
    // The IDs on the right come from the headers (E0) matching the current project on PROJ, and
    // their codes from the records (E1).
    fill(*m_infoHeaders, {clsDATEN::Criterion{"PROJ", Value(m_projekt), {}}, clsDATEN::Criterion{"ID", {}, {}}},
         *m_infoRecords, right);
    setProgress(0);
    left->update();
    right->update();
}

void frmEXPINF::lstINF_Click()
{
    const int row = m_lstINF->currentRow();
    // A second click on the selected entry deselects it, which is how the user goes back to
    // creating a new record in chooseTarget.
    if (row == m_selectedINF) {
        m_lstINF->clearSelection();
        m_selectedINF = -1;
    } else {
        m_selectedINF = row;
    }
}

void frmEXPINF::cmdUEBERNEHMEN_Click()
{
    DATENSATZUEBERNEHMEN(m_lstPROJ, m_lstINF);
}

bool frmEXPINF::chooseTarget(QListWidget* right, Target& target)
{
    const QList<QListWidgetItem*> selected = right->selectedItems();
    // With nothing selected the target is a new record, and its ID is assigned later.
    target.isNew = selected.isEmpty();
    if (!target.isNew)
        target.id = entryId(selected.first());
    const QString question = target.isNew ? "Neuen Datensatz anlegen ?" : "Ausgewählten Datensatz überschreiben ?";
    return DialogService::instance().msgBox(question, Msg::YesNo, WorkingContext::ProgramTitle) == Msg::Yes;
}

void frmEXPINF::DATENSATZUEBERNEHMEN(QListWidget* left, QListWidget* right)
{
    const QList<QListWidgetItem*> source = left->selectedItems();
    if (source.isEmpty()) {
        DialogService::instance().msgBox("Auswahl eines Datensatzes des aktuellen Projektes fehlt !", Msg::OkOnly,
                                         WorkingContext::ProgramTitle);
        return;
    }
    const std::int32_t projectId = entryId(source.first());
    m_records->setESPIDW(projectId);
    Target target;
    if (!chooseTarget(right, target))
        return;

    WaitCursor hourglass;
    showProgress(true);
    ErrorHandler handler = handlerTitled(Title);
    // Beginning and committing cannot be skipped: a failure there ends the export.
    const auto strictly = [&](const std::function<void()>& body) {
        // Only Succeeded counts; a failure the user skips still makes the export fail.
        return handler.step(body) == ErrorHandler::Succeeded;
    };
    // The export reaches the information system whole or not at all.
    std::optional<Transaction> transaction;
    bool whole = strictly([&] { transaction.emplace(m_infoRecords->database()); });
    if (whole && target.isNew) {
        // -1 from largestId ends the export without a message here.
        const std::int32_t largest = largestId();
        whole = largest >= 0 && strictly([&] {
            if (largest == std::numeric_limits<std::int32_t>::max())
                throw RuntimeError(RuntimeError::Overflow);
            // An ID one above the largest: 41 gives 42, and an empty table (0) gives 1.
            target.id = largest + 1;
        });
    }
    m_infoRecords->setESPIDW(target.id);
    // A new record gets its code, comment and header before the values; an existing target only
    // has its values replaced.
    whole = whole && (!target.isNew || (writeRecord(projectId) && writeHeader(target.id)))
        && writeValues(projectId, target.id);
    setProgress(100);
    Value code;
    // The new record's code is read back for the list entry.
    whole = whole && (!target.isNew || m_infoRecords->DTVV("KEN", code));
    whole = whole && strictly([&] { transaction->commit(); });
    if (!whole) {
        // Rollback happens only if the transaction was begun; any failure undoes everything
        // written in it.
        if (transaction)
            handler.step([&] { transaction->rollback(); });
    } else if (target.isNew) {
        // Only a new record that was committed whole gets an entry on the right.
        auto* entry = new QListWidgetItem(code.toText(), right);
        entry->setData(Qt::UserRole, target.id);
    }
    setProgress(0);
    showProgress(false);
}

// The largest ID of the information system's records, 0 when there is
// none; -1 when it could not be read (INDEXL has told the user why).
std::int32_t frmEXPINF::largestId()
{
    // Only largest is used; it stays -1 when INDEXL cannot read it.
    std::int32_t smallest = 0, largest = -1, count = 0;
    m_infoRecords->setESPID(QString());
    m_infoRecords->INDEXL(smallest, largest, count, "ID");
    m_infoRecords->setESPID("ID");
    return largest;
}

bool frmEXPINF::writeRecord(std::int32_t projectId)
{
    m_records->setESPIDW(projectId);
    for (const QString column : {"KEN", "KOM"}) {
        Value value;
        // KEN then KOM, stopping at the first value that cannot be read or written.
        if (!m_records->DTVV(column, value) || !m_infoRecords->DVTV(column, value))
            return false;
    }
    return true;
}

bool frmEXPINF::writeHeader(std::int32_t id)
{
    clsDATEN& header = *m_infoHeaders;
    header.setESPIDW(id);
    // QART is always 0. Each write runs only if the ones before it succeeded.
    return header.DVTI("QART", 0) && header.DVTT("PROJ", m_projekt) && header.DVTT("QUELLE", SourceCode)
        && header.DVTT("BEARBEITER", m_bearbeiter) && header.DVTV("DATUM", Value(m_datum));
}

bool frmEXPINF::writeValues(std::int32_t projectId, std::int32_t id)
{
    m_results->setESPIDW(projectId);
    m_infoValues->setESPIDW(id);
    // The values of the record's first specimen.
    const auto first = [&](const QString& column, Value& value) { return m_results->DTVV(column, value, "I1"); };
    Value dryDensity, water, voids;
    // W is written as WG in percent. RHD and E go over unchanged, E under the name EG. The chain
    // stops at the first failure.
    return first("RHD", dryDensity) && m_infoValues->DVTV("RHD", dryDensity) && first("W", water)
        && m_infoValues->DVTV("WG", percent(water)) && first("E", voids) && m_infoValues->DVTV("EG", voids);
}

void frmEXPINF::cmdSCHLIESSEN_Click()
{
    accept();
}

void frmEXPINF::done(int result)
{
    // Values and headers are released before m_infoRecords, whose database they share.
    showProgress(false);
    m_infoValues.reset();
    m_infoHeaders.reset();
    m_infoRecords.reset();
    m_results.reset();
    m_records.reset();
    QDialog::done(result);
}
