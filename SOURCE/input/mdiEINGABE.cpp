/*
 * An input form for one test record: its code and comment, the grain and water densities on the
 * first tab, and a grid of specimens on the second. The constructor builds the controls and keys,
 * then Form_Load sets up E1 for the record fields and E2 for the specimen rows, reads the
 * container presets and configures the grid through clsFLX. The container names and masses are
 * parallel vectors indexed by preset ID, so containerChanged can copy a preset mass into mC when a
 * container is chosen. Every edit sets m_changed. OEFFNEN fills the form from the stored data, and
 * OK completes the input, checks it and writes it back column by column.
 */
#include "mdiEINGABE.h"

#include "BalanceCapture.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "DataCommand.h"
#include "KeypadDecimal.h"
#include "NumberFormat.h"
#include "PictureSurface.h"
#include "QtGridWidget.h"
#include "RowButtons.h"
#include "SymbolEncoding.h"
#include "Twips.h"
#include "Value.h"
#include "WorkingContext.h"
#include "clsDATEN.h"
#include "clsFLX.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Design sizes in twips; the layout only places them.
constexpr double TabWidth = 11340;
// Design sizes in twips; Twips::toPixelsX and toPixelsY turn them into pixels for the current
// screen.
constexpr double TabHeight = 7938;
constexpr double RecordLineHeight = 567;
constexpr double GridWidth = 7400;
constexpr double GridHeight = 5600;
// The specimen table: grid column, E2 column.
const char* const SpecimenColumns[] = {"I1", "CONT", "M1", "M2", "MC", "D", "H", "V"};
constexpr int SpecimenColumnCount = 8;
// Indices into SpecimenColumns and the grid alike; MCCol 4, for example, is "MC". Column 0 ("I1")
// is the row key that OEFFNEN and OK pass to E2.
constexpr int ContainerCol = 1;
constexpr int M1Col = 2;
constexpr int M2Col = 3;
constexpr int MCCol = 4;
constexpr int DCol = 5;
constexpr int HCol = 6;
constexpr int VCol = 7;
// The maximum lengths of txtKEN and txtKOM.
constexpr int CodeLength = 8;
constexpr int CommentLength = 50;
// The value of π the volumes are computed with.
constexpr double Pi = 3.1415925;

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* created = new QLabel(text, parent);
    created->setObjectName(name);
    return created;
}

QLineEdit* textBox(const QString& name, QWidget* parent)
{
    auto* created = new QLineEdit(parent);
    created->setObjectName(name);
    return created;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* created = new QPushButton(text, parent);
    created->setObjectName(name);
    return created;
}
}

mdiEINGABE::mdiEINGABE(WorkingContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName("mdiEINGABE");
    setWindowTitle("Eingabe");
    QFont arial("Arial");
    arial.setPointSizeF(11.25);
    setFont(arial);
    createControls();
    createKeys();
    Form_Load();
}

mdiEINGABE::~mdiEINGABE() = default;

// Controls --------------------------------------------------------------------

void mdiEINGABE::createControls()
{
    m_fraKEN = new QFrame(this);
    m_fraKEN->setObjectName("fraKEN");
    m_lblKEN = label("lblKEN", "Datensatz", m_fraKEN);
    m_txtKEN = textBox("txtKEN", m_fraKEN);
    m_txtKEN->setMaxLength(CodeLength);
    // The filter watches the code field for lost focus so that the code check can run.
    m_txtKEN->installEventFilter(this);
    m_lblKOM = label("lblKOM", "Kommentar", m_fraKEN);
    m_txtKOM = textBox("txtKOM", m_fraKEN);
    m_txtKOM->setMaxLength(CommentLength);
    auto* line = new QHBoxLayout(m_fraKEN);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_lblKEN);
    line->addWidget(m_txtKEN);
    line->addSpacing(Twips::toPixelsX(300, this));
    line->addWidget(m_lblKOM);
    line->addWidget(m_txtKOM, 1);
    m_txtKEN->setFixedWidth(Twips::toPixelsX(1500, this));
    // The code line is as wide as the tab and one record line high.
    m_fraKEN->setFixedSize(Twips::toPixelsX(TabWidth, this), Twips::toPixelsY(RecordLineHeight, this));

    m_SSTab = new QTabWidget(this);
    m_SSTab->setObjectName("SSTab");
    m_SSTab->addTab(createDensityFields(), "Allgemeine Daten");
    m_SSTab->addTab(createSpecimenPage(), "Meßwerte");
    m_SSTab->setFixedSize(Twips::toPixelsX(TabWidth, this), Twips::toPixelsY(TabHeight, this));
    // The minimum size leaves the tab's height plus twice the code line's, which is room for the
    // offsets that layOut uses.
    setMinimumSize(m_SSTab->width(), m_SSTab->height() + 2 * m_fraKEN->height());
}

QWidget* mdiEINGABE::createDensityFields()
{
    auto* page = new QFrame;
    page->setObjectName("fraREITER_0");
    auto* fraR = new QFrame(page);
    fraR->setObjectName("fraR");
    auto* grid = new QGridLayout(fraR);
    QFont index = font();
    index.setPointSize(9);
    // ρ in the Symbol face's place, the index smaller beside it.
    const auto caption = [&](QLabel** labels, const QString& name, const QString& subscript, int row) {
        const QStringList texts{SymbolEncoding::toGreek("r"), subscript, "=", "g/cm³"};
        for (int i = 0; i < 4; ++i)
            labels[i] = label(QString("%1_%2").arg(name).arg(i), texts[i], fraR);
        labels[1]->setFont(index);
        labels[1]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        auto* symbol = new QHBoxLayout;
        symbol->setSpacing(0);
        symbol->addWidget(labels[0]);
        symbol->addWidget(labels[1]);
        // Grid columns: 0 for the symbol with its index, 1 for "=", 2 for the text box and 3 for
        // the unit.
        grid->addLayout(symbol, row, 0);
        grid->addWidget(labels[2], row, 1);
        grid->addWidget(labels[3], row, 3);
    };
    caption(m_lblRHS, "lblRHS", "S", 0);
    caption(m_lblRHW, "lblRHW", "w", 1);
    m_txtRHS = textBox("txtRHS", fraR);
    m_txtRHW = textBox("txtRHW", fraR);
    for (QLineEdit* density : {m_txtRHS, m_txtRHW}) {
        density->setAlignment(Qt::AlignRight);
        density->setFixedWidth(Twips::toPixelsX(1200, this));
    }
    grid->addWidget(m_txtRHS, 0, 2);
    grid->addWidget(m_txtRHW, 1, 2);
    grid->setHorizontalSpacing(Twips::toPixelsX(40, this));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fraR, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    return page;
}

QWidget* mdiEINGABE::createSpecimenPage()
{
    auto* page = new QFrame;
    page->setObjectName("fraREITER_1");
    m_msgFLX = new QtGridWidget(page);
    m_msgFLX->setObjectName("msgFLX_0");
    m_msgFLX->setFixedSize(Twips::toPixelsX(GridWidth, this), Twips::toPixelsY(GridHeight, this));
    m_txtFLX = new QLineEdit(page);
    m_txtFLX->setObjectName("txtFLX_0");
    m_cboFLX = new QComboBox(page);
    m_cboFLX->setObjectName("cboFLX_0");
    m_picFLX = new PictureSurface(page);
    m_picFLX->setObjectName("picFLX_0");
    m_cmdH = button("cmdH_0", "Zeile einfügen", page);
    m_cmdW = button("cmdW_0", "Zeile entfernen", page);
    m_cmdK = button("cmdK_0", "Kopieren", page);
    m_cmdE = button("cmdE_0", "Einfügen", page);
    // The balance button alone follows the context's language; every other text on the form is
    // German.
    m_cmdWAAGE = button("cmdWAAGE_0", BalanceCapture::buttonCaption(m_context.SPRACHE()), page);
    m_cmdWAAGE->setToolTip(BalanceCapture::buttonToolTip(m_context.SPRACHE()));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* command : {m_cmdH, m_cmdW, m_cmdK, m_cmdE, m_cmdWAAGE})
        buttons->addWidget(command);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_msgFLX, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

void mdiEINGABE::createKeys()
{
    new KeypadDecimal(this, m_context.DEZIMALPUNKT());
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // The shortcut acts only while the focus is inside this form, so Ctrl+S in another window does
    // not save this record.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, &mdiEINGABE::okRequested);
}

// Load ------------------------------------------------------------------------

void mdiEINGABE::Form_Load()
{
    m_E1 = std::make_unique<clsDATEN>(m_context);
    m_E1->setETABELLE("E1");
    m_E2 = std::make_unique<clsDATEN>(m_context);
    m_E2->setETABELLE("E2");
    // The presets must be read before configureGrid, which hands the container names to the grid
    // as its choice list.
    readPresets();
    configureGrid();
    m_SSTab->setCurrentIndex(0);
    EINGABEERGAENZEN();
}

void mdiEINGABE::readPresets()
{
    ErrorHandler handler(windowTitle(), ErrorHandler::German);
    handler.step([&] {
        m_presets = std::make_unique<clsDATEN>(m_context);
        m_presets->setEBOV(true);
        m_presets->setETABELLE(WorkingContext::ProgramTitle + "_V1");
        m_presets->setESPID(QString());
        std::int16_t first = 0, last = 0, count = 0;
        // Index reports the highest preset ID in last; both vectors get last + 1 entries so that a
        // preset's ID is its index. With last 3 there are four entries, and an ID that is never
        // filled keeps an empty name and a mass of 0.
        m_presets->Index(first, last, count, "IDC");
        m_containerNames.assign(std::size_t(last) + 1, QString());
        m_containerMasses.assign(std::size_t(last) + 1, 0.0f);
        m_presets->setESPID("IDC");
        for (std::int16_t i = 0; i <= last; ++i) {
            m_presets->setESPIDW(i);
            m_presets->DTVT("CONT", m_containerNames[std::size_t(i)]);
            m_presets->DTVS("MC", m_containerMasses[std::size_t(i)]);
        }
        // The empty ID is set back once the presets are read, as it was set before Index.
        m_presets->setESPID(QString());
    });
}

void mdiEINGABE::configureGrid()
{
    m_FLX = std::make_unique<clsFLX>();
    clsFLX& flx = *m_FLX;
    flx.setEFLX(m_msgFLX);
    flx.setETXT(m_txtFLX);
    flx.setEPIC(m_picFLX);
    flx.setECBO(m_cboFLX);
    // Each list holds one entry per grid column, in the order of SpecimenColumns; only the
    // container column gets a choice list.
    flx.setELSB({15, 15, 15, 15, 15, 15, 15, 15});
    flx.setELST1({"Lfd.", "Cont.", "m{t,1}1", "m{t,1}2", "m{t,1}C", "d", "h", "V"});
    flx.setELST2({"Nr.", "", "[g]", "[g]", "[g]", "[cm]", "[cm]", "[cm³]"});
    flx.setELSTTT({"", "Container", "Masse m1", "Masse m2", "Masse mC", "Durchmesser der Probe", "Höhe der Probe",
                   "Volumen der Probe"});
    QStringList names;
    for (const QString& name : m_containerNames)
        names << name;
    flx.setELCBO(ContainerCol, names);
    flx.setELSTYP({1, 7, 0, 0, 0, 0, 0, 0});
    flx.setELFORMAT({"#0", "", "#0.000", "#0.000", "#0.000", "#0.00", "#0.00", "#0.00"});
    flx.setELA({1, 2, 2, 2, 2, 2, 2, 2});
    flx.SCHRIFTEINSTELLUNGEN(QString(), 11, false, false, false, 0);
    flx.BESCHRIFTEN();
    flx.AKTUALISIEREN();

    // After each cell move, completion runs again, so volumes and default masses follow what was
    // just typed.
    connect(m_msgFLX, &QTableWidget::currentCellChanged, this, &mdiEINGABE::EINGABEERGAENZEN);
    connect(&flx, &clsFLX::cellsEdited, this, [this](const std::vector<Grid::Block>& rows) {
        m_changed = true;
        containerChanged(rows);
    });
    connect(&flx, &clsFLX::rowsEdited, this, [this] { m_changed = true; });
    for (QLineEdit* box : {m_txtKEN, m_txtKOM, m_txtRHS, m_txtRHW})
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    RowButtons::connect(flx, m_cmdH, m_cmdW);
    connect(m_cmdK, &QPushButton::clicked, this, [this] { m_FLX->BEARBEITEN(-1); });
    connect(m_cmdE, &QPushButton::clicked, this, [this] { m_FLX->EINFUEGEN(-1); });
    // The balance writes its readings into the m1, m2 and mC columns only.
    m_balance = new BalanceCapture(flx, {M1Col, M2Col, MCCol}, *this, m_context.SPRACHE());
    m_balance->setButton(m_cmdWAAGE);
}

// Completion ------------------------------------------------------------------

QString mdiEINGABE::volumeText(const QString& d, const QString& h)
{
    double diameter = 0, height = 0;
    if (!Value::parseNumber(d, diameter) || !Value::parseNumber(h, height))
        return {};
    // Two decimals, halves to the even neighbour (the default rounding mode).
    const double volume = diameter * diameter * height * double(float(Pi)) / 4;
    return Value(std::nearbyint(volume * 100) / 100).toText();
}

void mdiEINGABE::EINGABEERGAENZEN()
{
    double number = 0;
    if (!Value::parseNumber(m_txtRHW->text(), number))
        m_txtRHW->setText("1");
    QtGridWidget& grid = *m_msgFLX;
    // A container without a mass weighs nothing, shown as the column shows numbers.
    const QString noMass = NumberFormat::format(Value(0.0), "#0.000");
    GridUpdate update(grid);
    // Fixed rows are headings and are skipped.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (!Value::parseNumber(grid.TextMatrix(r, MCCol), number))
            grid.setTextMatrix(r, MCCol, noMass);
        const QString volume = volumeText(grid.TextMatrix(r, DCol), grid.TextMatrix(r, HCol));
        // A volume is written only when it differs from what is shown, and a row without a number
        // in d or h keeps whatever V holds.
        if (!volume.isEmpty() && volume != grid.TextMatrix(r, VCol))
            grid.setTextMatrix(r, VCol, volume);
    }
}

// Only the rows just changed: a mass stored with a record, or weighed anew
// and typed after the container was chosen, stays as it is.
void mdiEINGABE::containerChanged(const std::vector<Grid::Block>& rows)
{
    QtGridWidget& grid = *m_msgFLX;
    GridUpdate update(grid);
    for (const Grid::Block& written : rows) {
        // A block that does not cover the container column is skipped; a block from column 2 to 4,
        // for example, leaves the masses alone.
        if (written.left > ContainerCol || written.right < ContainerCol)
            continue;
        // massGiven is set when the same block also covers mC, as in a paste over columns 1 to 4.
        const bool massGiven = written.left <= MCCol && MCCol <= written.right;
        for (int r = written.top; r <= written.bottom; ++r) {
            // Only a non-empty mC from that block is kept; if the block left mC empty, the preset
            // mass still fills it.
            if (massGiven && !grid.TextMatrix(r, MCCol).isEmpty())
                continue;
            const QString container = grid.TextMatrix(r, ContainerCol);
            // An empty name names no container; names compare with case.
            for (std::size_t j = 0; j < m_containerNames.size(); ++j)
                if (!container.isEmpty() && container == m_containerNames[j])
                    grid.setTextMatrix(r, MCCol, Value(m_containerMasses[j]).toText());
        }
    }
}

bool mdiEINGABE::unsavedInput()
{
    m_FLX->EINFUEGEN(0);
    return m_changed;
}

// Code check ------------------------------------------------------------------

bool mdiEINGABE::checkCode()
{
    if (!m_txtKEN->text().trimmed().isEmpty())
        return true;
    // While the message box has the focus, the flag keeps the focus filter from starting a second
    // check.
    m_checkingCode = true;
    DialogService::instance().msgBox("Datensatzkennzeichnung fehlt!", Msg::OkOnly | Msg::Exclamation,
                                     clsDATEN::DataErrorTitle);
    m_checkingCode = false;
    // OtherFocusReason is not among the reasons the filter reacts to, so returning the focus here
    // triggers no check.
    m_txtKEN->setFocus(Qt::OtherFocusReason);
    return false;
}

bool mdiEINGABE::eventFilter(QObject* watched, QEvent* event)
{
    // Validated when the user moves the focus from the code to another
    // control; the form being shown or a message box taking it is no leaving.
    if (watched == m_txtKEN && event->type() == QEvent::FocusOut && !m_checkingCode) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::ShortcutFocusReason)
            QMetaObject::invokeMethod(this, [this] {
                QWidget* now = QApplication::focusWidget();
                if (now && now != m_txtKEN && isAncestorOf(now))
                    checkCode();
            }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Open and save ---------------------------------------------------------------

void mdiEINGABE::OEFFNEN(std::int32_t AKTID)
{
    ErrorHandler handler("Datei/Öffnen", ErrorHandler::German);
    // E1 and E2 read the record with this ID; the ID must be set before reading.
    m_E1->setESPIDW(AKTID);
    handler.step([&] {
        QString text;
        // Without a code nothing is loaded. A later failure stops the loading and leaves the
        // fields filled so far as they are.
        if (!m_E1->DTFT("KEN", text))
            return;
        m_txtKEN->setText(text);
        if (m_E1->DTFT("KOM", text))
            m_txtKOM->setText(text);
        // RHS is read before RHW; if RHS fails, RHW and the specimens are not read.
        for (auto [column, box] : {std::pair{"RHS", m_txtRHS}, std::pair{"RHW", m_txtRHW}}) {
            if (!m_E1->DTFT(column, text))
                return;
            box->setText(text);
        }
        m_E2->setESPIDW(AKTID);
        for (int c = 0; c < SpecimenColumnCount; ++c)
            if (!m_E2->DTFF(SpecimenColumns[c], *m_msgFLX, QString::number(c), "I1"))
                break;
        m_FLX->AKTUALISIEREN();
    });
}

bool mdiEINGABE::OK(std::int32_t AKTID)
{
    ErrorHandler handler("OK", ErrorHandler::German);
    bool written = false;
    handler.step([&] {
        // What is still being typed over a cell belongs to the input.
        m_FLX->EINFUEGEN(0);
        // Completion runs before the checks and the write, so the default water density, masses
        // and volumes are saved too.
        EINGABEERGAENZEN();
        checkRows();
        // command.end() is reached only when every write succeeded; an early return skips it and
        // leaves written false.
        DataCommand command(m_context.cnnX());
        m_E1->setESPIDW(AKTID);
        if (!m_E1->DFTT("KEN", m_txtKEN->text()))
            return;
        m_E1->DFTT("KOM", m_txtKOM->text());
        // AKT is written as true together with the densities; if any of these writes fails, the
        // specimens are not written.
        if (!m_E1->DVTB("AKT", true) || !m_E1->DFTT("RHS", m_txtRHS->text())
            || !m_E1->DFTT("RHW", m_txtRHW->text()))
            return;
        m_E2->setESPIDW(AKTID);
        for (int c = 0; c < SpecimenColumnCount; ++c)
            if (!m_E2->DFTF(SpecimenColumns[c], *m_msgFLX, QString::number(c), "I1"))
                return;
        command.end();
        written = true;
    });
    return written;
}

void mdiEINGABE::checkRows()
{
    const QtGridWidget& grid = *m_msgFLX;
    // A disabled grid is not checked.
    if (!grid.Enabled())
        return;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        double m2 = 0, mC = 0;
        QString problem;
        // A missing number in m2 or mC is reported first. Otherwise m2 12.5 with mC 12.5 gives a
        // difference of 0 and the second message; the row number shown is the grid row, counting
        // the fixed rows.
        if (!Value::parseNumber(grid.TextMatrix(r, M2Col), m2) || !Value::parseNumber(grid.TextMatrix(r, MCCol), mC))
            problem = ": mc und m2 müssen angegeben werden!";
        else if (!(m2 - mC > 0))
            problem = ": m2 - mc <= 0!";
        if (!problem.isEmpty())
            DialogService::instance().msgBox("Zeile " + QString::number(r) + problem, Msg::OkOnly | Msg::Exclamation,
                                             clsDATEN::DataErrorTitle);
    }
}

// Layout ----------------------------------------------------------------------

void mdiEINGABE::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The form is not laid out again while minimised.
    if (!isMinimized())
        layOut();
}

void mdiEINGABE::layOut()
{
    const int tabTop = int(1.5 * m_fraKEN->height());
    // The tab is centred horizontally; a window narrower than the tab gives a negative left edge.
    const int tabLeft = (width() - m_SSTab->width()) / 2;
    m_SSTab->move(tabLeft, tabTop);
    m_fraKEN->move(tabLeft, tabTop - int(1.15 * m_fraKEN->height()));
}
