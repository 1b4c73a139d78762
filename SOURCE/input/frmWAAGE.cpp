/*
 * Shows the balance's connection settings, lets the user try them with a test weighing and stores
 * them on OK. The constructor builds the controls and then fills them from the stored settings, so
 * the fields exist before anything is written into them. While the dialog is open the fields are
 * the only state. settings() reads them back, both for a test and for saving. A test owns a
 * BalanceReader held in m_test; it stays non-null from the click until the reader reports a weight
 * or a failure, and tested() then releases it.
 */
#include "frmWAAGE.h"

#include "BalanceFailure.h"
#include "BalanceReader.h"
#include "DialogService.h"
#include "QtSerialTransport.h"
#include "SystemEnvironment.h"
#include "Value.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The dialog's texts, German (SPRACHE 3) and English (1).
constexpr const char* Title[] = {"Waage", "Balance"};
constexpr const char* PortLabel[] = {"Anschluss", "Port"};
constexpr const char* CommandSetLabel[] = {"Befehlssatz", "Command set"};
constexpr const char* BaudLabel[] = {"Baudrate", "Baud rate"};
constexpr const char* DataBitsLabel[] = {"Datenbits", "Data bits"};
constexpr const char* ParityLabel[] = {"Parität", "Parity"};
constexpr const char* StopBitsLabel[] = {"Stoppbits", "Stop bits"};
constexpr const char* FlowLabel[] = {"Flusssteuerung", "Flow control"};
constexpr const char* TimeoutLabel[] = {"Zeitlimit [s]", "Time-out [s]"};
constexpr const char* TestCaption[] = {"Test", "Test"};
constexpr const char* OkCaption[] = {"OK", "OK"};
constexpr const char* CancelCaption[] = {"Abbrechen", "Cancel"};
constexpr const char* Waiting[] = {"Warte auf die Waage …", "Waiting for the balance …"};
constexpr const char* Reads[] = {"Die Waage meldet %1 g.", "The balance reads %1 g."};
constexpr const char* NoParity[] = {"keine", "none"};
constexpr const char* EvenParity[] = {"gerade", "even"};
constexpr const char* OddParity[] = {"ungerade", "odd"};
constexpr const char* NoFlow[] = {"keine", "none"};

// The rates offered in the list; a stored rate that is not among them is appended by showLine.
constexpr int BaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The combo box is parented, so Qt deletes it together with the dialog.
QComboBox* list(const QString& name, QWidget* parent)
{
    auto* created = new QComboBox(parent);
    created->setObjectName(name);
    return created;
}

// Selects the entry whose data is value.
void select(QComboBox* box, const QVariant& value)
{
    // findData gives -1 when no entry carries the value, and the clamp then selects the first
    // entry; a stored data-bits value of 6, for example, shows as 7.
    box->setCurrentIndex(std::max(0, box->findData(value)));
}
}

frmWAAGE::frmWAAGE(SystemEnvironment& environment, short sprache, QWidget* parent)
    : QDialog(parent), m_environment(environment), m_sprache(sprache)
{
    setObjectName("frmWAAGE");
    setWindowTitle(text(Title[0], Title[1]));
    // A fixed-size dialog with a title and a close button only, so it has no minimise or maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont arial("Arial");
    arial.setPointSizeF(11.25);
    setFont(arial);
    createControls();
    // The fields must be created first, because showSettings writes into them.
    showSettings(BalanceSettings::load(environment));
}

frmWAAGE::~frmWAAGE() = default;

QString frmWAAGE::text(const char* german, const char* english) const
{
    // Only 1 selects English; any other value, 3 for instance, gives German.
    return QString::fromUtf8(m_sprache == 1 ? english : german);
}

void frmWAAGE::createControls()
{
    m_cboPORT = list("cboPORT", this);
    // The list is editable so that a port the system does not list can be typed; NoInsert keeps
    // typed text out of the list itself.
    m_cboPORT->setEditable(true);
    m_cboPORT->setInsertPolicy(QComboBox::NoInsert);
    m_cboPORT->addItems(QtSerialTransport::availablePorts());
    m_cboPORT->setMinimumContentsLength(18);
    m_cboBEFEHLSSATZ = list("cboBEFEHLSSATZ", this);
    // Each entry's data is the set's Id as an int, which commandSetChosen and settings() cast
    // back.
    for (const BalanceCommandSet::Id set : BalanceCommandSet::all())
        m_cboBEFEHLSSATZ->addItem(BalanceCommandSet::description(set), int(set));
    m_cboBAUD = list("cboBAUD", this);
    for (const int rate : BaudRates)
        m_cboBAUD->addItem(QString::number(rate), rate);
    m_cboDATENBITS = list("cboDATENBITS", this);
    for (const int bits : {7, 8})
        m_cboDATENBITS->addItem(QString::number(bits), bits);
    m_cboPARITAET = list("cboPARITAET", this);
    // The parity and flow-control entries carry their enum values as ints, so select() and
    // settings() can map in both directions.
    m_cboPARITAET->addItem(text(NoParity[0], NoParity[1]), int(SerialLine::Parity::None));
    m_cboPARITAET->addItem(text(EvenParity[0], EvenParity[1]), int(SerialLine::Parity::Even));
    m_cboPARITAET->addItem(text(OddParity[0], OddParity[1]), int(SerialLine::Parity::Odd));
    m_cboSTOPPBITS = list("cboSTOPPBITS", this);
    for (const int bits : {1, 2})
        m_cboSTOPPBITS->addItem(QString::number(bits), bits);
    m_cboFLUSS = list("cboFLUSS", this);
    m_cboFLUSS->addItem(text(NoFlow[0], NoFlow[1]), int(SerialLine::FlowControl::None));
    m_cboFLUSS->addItem("Xon/Xoff", int(SerialLine::FlowControl::XonXoff));
    m_cboFLUSS->addItem("RTS/CTS", int(SerialLine::FlowControl::RtsCts));
    m_txtZEIT = new QDoubleSpinBox(this);
    m_txtZEIT->setObjectName("txtZEIT");
    m_txtZEIT->setDecimals(1);
    // The spin box shows seconds, while the limits and the stored value are in milliseconds.
    m_txtZEIT->setRange(BalanceSettings::shortestTimeoutMs / 1000.0, BalanceSettings::longestTimeoutMs / 1000.0);
    m_txtZEIT->setSingleStep(0.5);

    auto* fields = new QFormLayout;
    fields->addRow(text(PortLabel[0], PortLabel[1]), m_cboPORT);
    fields->addRow(text(CommandSetLabel[0], CommandSetLabel[1]), m_cboBEFEHLSSATZ);
    fields->addRow(text(BaudLabel[0], BaudLabel[1]), m_cboBAUD);
    fields->addRow(text(DataBitsLabel[0], DataBitsLabel[1]), m_cboDATENBITS);
    fields->addRow(text(ParityLabel[0], ParityLabel[1]), m_cboPARITAET);
    fields->addRow(text(StopBitsLabel[0], StopBitsLabel[1]), m_cboSTOPPBITS);
    fields->addRow(text(FlowLabel[0], FlowLabel[1]), m_cboFLUSS);
    fields->addRow(text(TimeoutLabel[0], TimeoutLabel[1]), m_txtZEIT);

    m_cmdTEST = new QPushButton(text(TestCaption[0], TestCaption[1]), this);
    m_cmdTEST->setObjectName("cmdTEST");
    m_cmdOK = new QPushButton(text(OkCaption[0], OkCaption[1]), this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdABBRECHEN = new QPushButton(text(CancelCaption[0], CancelCaption[1]), this);
    m_cmdABBRECHEN->setObjectName("cmdABBRECHEN");
    // With autoDefault off, none of the buttons becomes the default that Enter would press from a
    // field.
    for (QPushButton* command : {m_cmdTEST, m_cmdOK, m_cmdABBRECHEN})
        command->setAutoDefault(false);
    m_lblTEST = new QLabel(this);
    m_lblTEST->setObjectName("lblTEST");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdTEST);
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdABBRECHEN);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_lblTEST);
    layout->addLayout(buttons);
    // The dialog takes the size the layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires only on a choice made by the user, not on the setCurrentIndex in
    // showSettings, so loading stored settings never replaces the stored line with the standard
    // one.
    connect(m_cboBEFEHLSSATZ, &QComboBox::activated, this, &frmWAAGE::commandSetChosen);
    connect(m_cmdTEST, &QPushButton::clicked, this, &frmWAAGE::cmdTEST_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmWAAGE::cmdOK_Click);
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &QDialog::reject);
}

void frmWAAGE::showSettings(const BalanceSettings& settings)
{
    // setEditText shows a stored port even when the list does not hold it.
    m_cboPORT->setEditText(settings.line.port);
    select(m_cboBEFEHLSSATZ, int(settings.commandSet));
    showLine(settings.line);
    // Milliseconds to seconds; with one decimal, 2540 ms shows as 2.5.
    m_txtZEIT->setValue(settings.timeoutMs / 1000.0);
}

void frmWAAGE::showLine(const SerialLine& line)
{
    // A rate the list does not offer is kept as it was set.
    if (m_cboBAUD->findData(line.baudRate) < 0)
        m_cboBAUD->addItem(QString::number(line.baudRate), line.baudRate);
    // Because of the append above, the stored rate is always found here.
    select(m_cboBAUD, line.baudRate);
    select(m_cboDATENBITS, line.dataBits);
    select(m_cboPARITAET, int(line.parity));
    select(m_cboSTOPPBITS, line.stopBits);
    select(m_cboFLUSS, int(line.flowControl));
}

// A command set chosen proposes the line its balances leave the factory with.
void frmWAAGE::commandSetChosen()
{
    showLine(BalanceCommandSet::standardLine(BalanceCommandSet::Id(m_cboBEFEHLSSATZ->currentData().toInt())));
}

BalanceSettings frmWAAGE::settings() const
{
    BalanceSettings settings;
    // The port is taken from the edit text, so a typed path counts; surrounding spaces are trimmed
    // off.
    settings.line.port = m_cboPORT->currentText().trimmed();
    settings.commandSet = BalanceCommandSet::Id(m_cboBEFEHLSSATZ->currentData().toInt());
    settings.line.baudRate = m_cboBAUD->currentData().toInt();
    settings.line.dataBits = m_cboDATENBITS->currentData().toInt();
    settings.line.parity = SerialLine::Parity(m_cboPARITAET->currentData().toInt());
    settings.line.stopBits = m_cboSTOPPBITS->currentData().toInt();
    settings.line.flowControl = SerialLine::FlowControl(m_cboFLUSS->currentData().toInt());
    // Rounding instead of truncation keeps 0.3 s at 300 ms even though 0.3 * 1000 is slightly
    // below 300 in floating point.
    settings.timeoutMs = int(std::lround(m_txtZEIT->value() * 1000));
    return settings;
}

// The test runs with the settings as they stand; the button waits meanwhile.
void frmWAAGE::cmdTEST_Click()
{
    // A test is already running as long as m_test is set.
    if (m_test)
        return;
    // The reader takes the transport by reference, so the transport has to exist first.
    auto* transport = new QtSerialTransport;
    m_test = new BalanceReader(settings(), *transport);
    // The transport lives as long as the reader that uses it.
    transport->setParent(m_test);
    // With the dialog as its parent, closing the dialog during a test deletes the reader and,
    // through it, the transport.
    m_test->setParent(this);
    connect(m_test, &BalanceReader::weighed, this, &frmWAAGE::weighed);
    connect(m_test, &BalanceReader::failed, this, &frmWAAGE::failed);
    m_cmdTEST->setEnabled(false);
    m_lblTEST->setText(text(Waiting[0], Waiting[1]));
    // The result arrives later through weighed or failed; both of them call tested().
    m_test->requestStableWeight();
}

void frmWAAGE::tested()
{
    // After this, nothing more the reader emits reaches the dialog.
    m_test->disconnect(this);
    // The reader may be the sender of the signal that ended the test.
    m_test->deleteLater();
    // Resetting the pointer lets the next click on Test start a new test.
    m_test = nullptr;
    m_lblTEST->clear();
    m_cmdTEST->setEnabled(true);
}

void frmWAAGE::weighed(double grams)
{
    // The test is wound up before the message box opens, so the label is already cleared and Test
    // is enabled again while the box is shown.
    tested();
    DialogService::instance().msgBox(text(Reads[0], Reads[1]).arg(Value(grams).toText()),
                                     Msg::OkOnly | Msg::Information, windowTitle());
}

void frmWAAGE::failed(const BalanceFailure& failure)
{
    tested();
    DialogService::instance().msgBox(failure.text(m_sprache), Msg::OkOnly | Msg::Exclamation, windowTitle());
}

void frmWAAGE::cmdOK_Click()
{
    // The settings are saved as the fields show them, whether or not they were ever tested.
    settings().save(m_environment);
    accept();
}
