/*
 * Shows a dialog that exports ticked samples of the open project to an AGS4 file. The constructor
 * builds the transmission fields, the sample table and the file row, then fills one table row per
 * record of E1. Each row shows either the sample fields stored for the record or, in italics,
 * fields proposed from its code. Saving checks the ticked rows, the transmission fields and the
 * file name. It then stores the rows' fields in one transaction, calculates those records that are
 * still uncalculated, and builds and writes the file. If the written file breaks a rule, only the
 * first violation is reported.
 */
#include "frmAGS4.h"

#include "Ags4Dictionary.h"
#include "Ags4Export.h"
#include "Ags4Transmission.h"
#include "Clock.h"
#include "Connection.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "ProgressReporter.h"
#include "SampleIdentification.h"
#include "Transaction.h"
#include "UncalculatedRecords.h"
#include "WaitCursor.h"
#include "WorkingContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Serves as the window title, the error handler's title, the caption of the file chooser and the
// title of the violation message.
const QString Title = QStringLiteral("AGS4-Export");

// Discards progress, for use when the dialog was given no reporter.
struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// The transmission fields: object name, German and English label.
struct FieldLabel {
    const char* name;
    const char* german;
    const char* english;
};
// The order must match the values array in createControls, and save looks the fields up by these
// object names.
const FieldLabel FieldLabels[6] = {
    {"txtPROJ_ID", "Projekt-ID (PROJ_ID)", "Project ID (PROJ_ID)"},
    {"txtPROJ_NAME", "Projektname (PROJ_NAME)", "Project name (PROJ_NAME)"},
    {"txtTRAN_PROD", "Ersteller (TRAN_PROD)", "Producer (TRAN_PROD)"},
    {"txtTRAN_RECV", "Empfänger (TRAN_RECV)", "Recipient (TRAN_RECV)"},
    {"txtTRAN_STAT", "Status (TRAN_STAT)", "Status (TRAN_STAT)"},
    {"txtTRAN_ISNO", "Ausgabe-Nr. (TRAN_ISNO)", "Issue number (TRAN_ISNO)"},
};

// The cell can be ticked and selected but carries no editable flag, so no text can be typed into
// it.
QTableWidgetItem* checkItem(bool checked)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}
}

frmAGS4::frmAGS4(WorkingContext& context, ProgressReporter* progress, QWidget* parent)
    : QDialog(parent), m_context(context), m_progress(progress)
{
    setObjectName("frmAGS4");
    setWindowTitle(Title);
    setModal(true);
    createControls();
    loadRecords();
}

frmAGS4::~frmAGS4() = default;

void frmAGS4::createControls()
{
    const WorkingContext& c = m_context;
    auto* transmission = new QGroupBox(c.text("Projekt und Übergabe", "Project and transmission"), this);
    transmission->setObjectName("fraTRAN");
    auto* form = new QGridLayout(transmission);
    // The fields and both check boxes start with what was remembered for this project, and save
    // stores them again.
    const Ags4Transmission remembered = Ags4Transmission::remembered(m_context.PROJEKT());
    const QString values[6] = {remembered.projectId, remembered.projectName, remembered.producer,
                               remembered.recipient, remembered.status, remembered.issue};
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = new QLineEdit(values[i], transmission);
        m_fields[i]->setObjectName(FieldLabels[i].name);
        // Two columns: the project and producer on the left, recipient, status and issue on the right.
        const int row = i % 3, column = i / 3 * 2;
        // For example, i = 4 (status) gives row 1, with the label in grid column 2 and the field
        // in column 3.
        form->addWidget(new QLabel(c.text(QString::fromUtf8(FieldLabels[i].german), FieldLabels[i].english), transmission),
                        row, column);
        form->addWidget(m_fields[i], row, column + 1);
    }
    m_chkDICT = new QCheckBox(c.text("e, Sr und die Werte bei Sr = 1 als eigene Überschriften (DICT)",
                                     "e, Sr and the values at Sr = 1 as headings of our own (DICT)"),
                              transmission);
    m_chkDICT->setObjectName("chkDICT");
    m_chkDICT->setChecked(remembered.derivedValues);
    m_chkCONT = new QCheckBox(c.text("Behälter als Prüfkörper-Nr. (SPEC_REF)", "Container as specimen reference (SPEC_REF)"),
                              transmission);
    m_chkCONT->setObjectName("chkCONT");
    m_chkCONT->setChecked(remembered.containerAsSpecimen);
    // Row 3 puts one check box under each half of the form, each spanning a label and a field
    // column.
    form->addWidget(m_chkDICT, 3, 0, 1, 2);
    form->addWidget(m_chkCONT, 3, 2, 1, 2);

    m_msgPROBEN = new QTableWidget(0, Columns, this);
    m_msgPROBEN->setObjectName("msgPROBEN");
    // Short captions; the AGS4 heading each column fills as its tooltip.
    const struct {
        const char* german;
        const char* english;
        const char* heading;
    } columns[Columns] = {
        {"Export", "Export", ""},
        {"Kennung", "Code", ""},
        {"Ort", "Location", "LOCA_ID"},
        {"Probe oben [m]", "Sample top [m]", "SAMP_TOP"},
        {"Proben-Nr.", "Sample ref.", "SAMP_REF"},
        {"Probenart", "Sample type", "SAMP_TYPE"},
        {"Proben-ID", "Sample ID", "SAMP_ID"},
        {"Prüfkörper oben [m]", "Specimen top [m]", "SPEC_DPTH"},
        {"ρs gemessen", "ρs measured", "LPDN_PDEN"},
    };
    for (int column = 0; column < Columns; ++column) {
        auto* header = new QTableWidgetItem(
            c.text(QString::fromUtf8(columns[column].german), QString::fromUtf8(columns[column].english)));
        // Export and Code have an empty heading, and so no tooltip.
        header->setToolTip(QString::fromLatin1(columns[column].heading));
        m_msgPROBEN->setHorizontalHeaderItem(column, header);
    }
    m_msgPROBEN->verticalHeader()->hide();
    m_msgPROBEN->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every other column sizes to its contents; the Type column, which holds a combo box in each
    // row, keeps a width of 280 pixels that the user can drag.
    m_msgPROBEN->horizontalHeader()->setSectionResizeMode(Type, QHeaderView::Interactive);
    m_msgPROBEN->setColumnWidth(Type, 280);
    m_msgPROBEN->horizontalHeader()->setStretchLastSection(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(c.text("Datei:", "File:"), this));
    // The proposed file is <PROJEKTSPFAD>/<PROJEKT>/<PROJEKT>.ags.
    m_txtDATEI = new QLineEdit(FileSystem::join(FileSystem::join(m_context.PROJEKTSPFAD(), m_context.PROJEKT()),
                                                m_context.PROJEKT() + ".ags"),
                               this);
    m_txtDATEI->setObjectName("txtDATEI");
    fileRow->addWidget(m_txtDATEI, 1);
    m_cmdDATEI = new QPushButton("...", this);
    m_cmdDATEI->setObjectName("cmdDATEI");
    m_cmdDATEI->setAutoDefault(false);
    fileRow->addWidget(m_cmdDATEI);

    m_cmdSPEICHERN = new QPushButton(c.text("Speichern", "Save"), this);
    m_cmdSPEICHERN->setObjectName("cmdSPEICHERN");
    // Enter saves; the browse and Cancel buttons are not auto-default, so they never take Enter.
    m_cmdSPEICHERN->setDefault(true);
    m_cmdABBRECHEN = new QPushButton(c.text("Abbrechen", "Cancel"), this);
    m_cmdABBRECHEN->setObjectName("cmdABBRECHEN");
    m_cmdABBRECHEN->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSPEICHERN);
    buttons->addWidget(m_cmdABBRECHEN);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(transmission);
    layout->addWidget(m_msgPROBEN, 1);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
    resize(1080, 520);

    connect(m_cmdDATEI, &QPushButton::clicked, this, &frmAGS4::cmdDATEI_Click);
    connect(m_cmdSPEICHERN, &QPushButton::clicked, this, &frmAGS4::cmdSPEICHERN_Click);
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &QDialog::reject);
}

// Linear search by object name; it returns nullptr when no field has that name.
QLineEdit* frmAGS4::field(const QString& name) const
{
    for (QLineEdit* candidate : m_fields)
        if (candidate->objectName() == name)
            return candidate;
    return nullptr;
}

void frmAGS4::loadRecords()
{
    ErrorHandler handler(Title);
    // The whole query runs as one step of the handler.
    handler.step([&] {
        Connection& cnnX = m_context.cnnX();
        const QHash<std::int32_t, SampleFields> stored = SampleIdentification::storedAll(cnnX);
        // Records with ID 0 or below are left out, and rows appear in order of their code.
        Statement rows = cnnX.prepare("SELECT [ID],[KEN],[AKT] FROM [E1] WHERE [ID]>0 ORDER BY [KEN]");
        while (rows.step()) {
            const std::int32_t id = std::int32_t(rows.integer(0));
            const QString code = rows.value(1, ColumnType::Text).toText();
            // The AKT flag decides whether the row starts ticked for export.
            addRow(id, code, rows.value(2, ColumnType::Boolean).toBoolean());
            // addRow always appends, so the new row is the last one.
            const int row = m_msgPROBEN->rowCount() - 1;
            if (stored.contains(id))
                showFields(row, stored.value(id), false);
            else
                showFields(row, SampleIdentification::fromCode(code).value_or(SampleFields{{}, {}, {}, "U", code, {}, false}),
                           true);
        }
    });
}

void frmAGS4::addRow(std::int32_t id, const QString& code, bool active)
{
    const int row = m_msgPROBEN->rowCount();
    m_msgPROBEN->insertRow(row);
    // The cell at Export is a check item, and so is the one at Measured; rowFields and save read
    // their check states and expect both items to exist.
    m_msgPROBEN->setItem(row, Export, checkItem(active));
    auto* codeItem = new QTableWidgetItem(code);
    codeItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The record ID travels with the code cell, and save reads it back from there.
    codeItem->setData(Qt::UserRole, id);
    m_msgPROBEN->setItem(row, Code, codeItem);
    auto* types = new QComboBox(m_msgPROBEN);
    types->setObjectName("cboSAMP_TYPE");
    types->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    types->setMinimumContentsLength(12);
    for (const auto& [type, description] : Ags4Dictionary::sampleTypes()) {
        // Each entry shows "type - description" but carries the bare type as its data, which
        // showFields matches and rowFields reads back.
        types->addItem(type + " - " + description, type);
        types->setItemData(types->count() - 1, description, Qt::ToolTipRole);
    }
    m_msgPROBEN->setCellWidget(row, Type, types);
    m_msgPROBEN->setItem(row, Measured, checkItem(false));
}

QString frmAGS4::depthText(float depth) const
{
    // Two decimals with the user's decimal separator; for example, 1.5 gives "1.50", or "1,50"
    // when the separator is a comma.
    return QString::number(double(depth), 'f', 2).replace('.', Value::decimalSeparator());
}

void frmAGS4::showFields(int row, const SampleFields& fields, bool proposed)
{
    // Each call puts a new item in place of the cell's old one; proposed values are italic and
    // carry a tooltip saying where they came from.
    const auto set = [&](Column column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        if (proposed) {
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
            item->setToolTip(m_context.text("Aus der Kennung vorgeschlagen", "Proposed from the code"));
        }
        m_msgPROBEN->setItem(row, column, item);
    };
    set(Location, fields.location);
    set(Top, fields.top ? depthText(*fields.top) : QString());
    set(Reference, fields.reference);
    set(SampleId, fields.sampleId);
    set(Depth, fields.specimenDepth ? depthText(*fields.specimenDepth) : QString());
    auto* types = qobject_cast<QComboBox*>(m_msgPROBEN->cellWidget(row, Type));
    const int type = types->findData(fields.type);
    // A type that is not in the list selects the first entry.
    types->setCurrentIndex(type >= 0 ? type : 0);
    m_msgPROBEN->item(row, Measured)->setCheckState(fields.grainDensityMeasured ? Qt::Checked : Qt::Unchecked);
}

void frmAGS4::dataError(const QString& german, const QString& english)
{
    // The box's title is "Datenfehler" whatever the language.
    DialogService::instance().msgBox(m_context.text(german, english), Msg::OkOnly | Msg::Exclamation, "Datenfehler");
}

// Reads a row back from the table; on the first problem it shows a message and returns nothing.
std::optional<SampleFields> frmAGS4::rowFields(int row)
{
    const auto text = [&](Column column) {
        const QTableWidgetItem* item = m_msgPROBEN->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    const QString code = text(Code);
    // An empty depth cell is valid and leaves the value unset; text that does not parse, or a
    // negative number such as "-1", is rejected.
    const auto depth = [&](Column column, std::optional<float>& value) {
        if (text(column).isEmpty())
            return true;
        double number = 0;
        if (!Value::parseNumber(text(column), number) || number < 0) {
            dataError("Datensatz " + code + ": \"" + text(column) + "\" ist keine Tiefe in m.",
                      "Record " + code + ": \"" + text(column) + "\" is not a depth in m.");
            return false;
        }
        // The depth is narrowed to float.
        value = float(number);
        return true;
    };
    SampleFields fields;
    fields.location = text(Location);
    fields.reference = text(Reference);
    fields.sampleId = text(SampleId);
    fields.type = qobject_cast<QComboBox*>(m_msgPROBEN->cellWidget(row, Type))->currentData().toString();
    fields.grainDensityMeasured = m_msgPROBEN->item(row, Measured)->checkState() == Qt::Checked;
    if (!depth(Top, fields.top) || !depth(Depth, fields.specimenDepth))
        return std::nullopt;
    // Both depths have already parsed at this point; complete() decides whether the fields are
    // enough for the export.
    if (!fields.complete()) {
        dataError("Datensatz " + code + ": Ort und Tiefe der Probe fehlen.",
                  "Record " + code + ": the location or the depth of the sample is missing.");
        return std::nullopt;
    }
    return fields;
}

void frmAGS4::cmdDATEI_Click()
{
    QFileDialog dialog(this, Title, m_txtDATEI->text(), m_context.text("AGS4-Dateien (*.ags)", "AGS4 files (*.ags)"));
    dialog.setObjectName("cdlDATEI");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".ags".
    dialog.setDefaultSuffix("ags");
    dialog.selectFile(m_txtDATEI->text());
    // The chooser runs through DialogService, and only the first selected file is taken.
    if (DialogService::instance().exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_txtDATEI->setText(dialog.selectedFiles().constFirst());
}

void frmAGS4::cmdSPEICHERN_Click()
{
    // On any failure the dialog stays open with all entries kept.
    if (save())
        accept();
}

bool frmAGS4::save()
{
    struct Chosen {
        std::int32_t id;
        SampleFields fields;
    };
    std::vector<Chosen> chosen;
    // The first ticked row with bad fields stops the save before anything is stored.
    for (int row = 0; row < m_msgPROBEN->rowCount(); ++row) {
        if (m_msgPROBEN->item(row, Export)->checkState() != Qt::Checked)
            continue;
        const std::optional<SampleFields> fields = rowFields(row);
        if (!fields)
            return false;
        chosen.push_back({m_msgPROBEN->item(row, Code)->data(Qt::UserRole).toInt(), *fields});
    }
    if (chosen.empty()) {
        dataError("Kein Datensatz ist zum Export angehakt.", "No record is ticked for the export.");
        return false;
    }
    Ags4Transmission transmission;
    transmission.projectId = field("txtPROJ_ID")->text().trimmed();
    transmission.projectName = field("txtPROJ_NAME")->text().trimmed();
    transmission.producer = field("txtTRAN_PROD")->text().trimmed();
    transmission.recipient = field("txtTRAN_RECV")->text().trimmed();
    transmission.status = field("txtTRAN_STAT")->text().trimmed();
    transmission.issue = field("txtTRAN_ISNO")->text().trimmed();
    transmission.derivedValues = m_chkDICT->isChecked();
    transmission.containerAsSpecimen = m_chkCONT->isChecked();
    // The project name is the only transmission field that may be empty.
    for (const QString* required : {&transmission.projectId, &transmission.producer, &transmission.recipient,
                                    &transmission.status, &transmission.issue})
        if (required->isEmpty()) {
            dataError("Projekt-ID, Ersteller, Empfänger, Status und Ausgabe-Nr. dürfen nicht leer sein.",
                      "Project ID, producer, recipient, status and issue number must not be empty.");
            return false;
        }
    const QString path = m_txtDATEI->text().trimmed();
    if (path.isEmpty()) {
        dataError("Keine Datei angegeben.", "No file given.");
        return false;
    }
    // The entries are remembered before the database steps, so they are kept even when a later
    // step fails.
    transmission.remember(m_context.PROJEKT());

    // The wait cursor stays until the function returns, through all three steps.
    WaitCursor hourglass;
    ErrorHandler handler(Title);
    Connection& cnnX = m_context.cnnX();
    std::vector<std::int32_t> ids;
    // All chosen rows are stored in one transaction, and m_changed is set only after the commit
    // succeeds, even if the calculation or the file fails afterwards.
    if (handler.step([&] {
            Transaction transaction(cnnX);
            for (const Chosen& record : chosen) {
                SampleIdentification::store(cnnX, record.id, record.fields);
                ids.push_back(record.id);
            }
            transaction.commit();
            m_changed = true;
        }) != ErrorHandler::Succeeded)
        return false;

    NoProgress none;
    bool calculated = false;
    // Only those of the stored records that are still uncalculated are calculated; the save stops
    // if the step fails or the calculation reports false.
    if (handler.step([&] {
            calculated = UncalculatedRecords::calculate(m_context, m_progress ? *m_progress : none,
                                                        UncalculatedRecords::among(cnnX, ids));
        }) != ErrorHandler::Succeeded || !calculated)
        return false;

    std::vector<Ags4Violation> violations;
    if (handler.step([&] {
            std::vector<Ags4Export::Record> records;
            for (const Chosen& record : chosen)
                records.push_back(Ags4Export::read(cnnX, record.id, record.fields, transmission.containerAsSpecimen));
            // Each record is read with its fields and the container choice, and the file is
            // stamped with the clock's current date; write returns the rules the file breaks.
            violations = Ags4Export::write(Ags4Export::file(records, transmission, Clock::instance().now().date()), path);
        }) != ErrorHandler::Succeeded)
        return false;
    // Only the first violation is shown, and its line is named only when it is above 0.
    if (!violations.empty()) {
        const Ags4Violation& first = violations.front();
        DialogService::instance().msgBox(
            m_context.text("Die AGS4-Datei wurde nicht geschrieben: sie verletzt Regel " + first.rule
                               + (first.line > 0 ? ", Zeile " + QString::number(first.line) : QString()) + ".\n"
                               + first.text,
                           "The AGS4 file was not written: it breaks rule " + first.rule
                               + (first.line > 0 ? ", line " + QString::number(first.line) : QString()) + ".\n"
                               + first.text),
            Msg::OkOnly | Msg::Exclamation, Title);
        return false;
    }
    return true;
}
