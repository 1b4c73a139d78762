#include "mdiEINGABE.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "KeypadDecimal.h"
#include "SymbolEncoding.h"
#include "Twips.h"
#include "Value.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <QApplication>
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
#include <cfenv>
#include <cmath>

namespace {
// Design sizes in twips; the layout only places them.
constexpr double TabWidth = 11340;
constexpr double TabHeight = 7938;
constexpr double RecordLineHeight = 567;
constexpr int CodeLength = 8;
constexpr int CommentLength = 50;
// The value of π the volumes are computed with.
constexpr double Pi = 3.1415925;
const QString DataError = QStringLiteral("Datenfehler");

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
    m_fraKEN->setFixedSize(Twips::toPixelsX(TabWidth, this), Twips::toPixelsY(RecordLineHeight, this));

    m_SSTab = new QTabWidget(this);
    m_SSTab->setObjectName("SSTab");
    m_SSTab->addTab(createDensityFields(), "Allgemeine Daten");
    m_SSTab->addTab(createSpecimenPage(), "Meßwerte");
    m_SSTab->setFixedSize(Twips::toPixelsX(TabWidth, this), Twips::toPixelsY(TabHeight, this));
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
        grid->addWidget(labels[0], row, 0, Qt::AlignRight);
        grid->addWidget(labels[1], row, 1);
        grid->addWidget(labels[2], row, 2);
        grid->addWidget(labels[3], row, 4);
    };
    caption(m_lblRHS, "lblRHS", "S", 0);
    caption(m_lblRHW, "lblRHW", "w", 1);
    m_txtRHS = textBox("txtRHS", fraR);
    m_txtRHW = textBox("txtRHW", fraR);
    for (QLineEdit* density : {m_txtRHS, m_txtRHW}) {
        density->setAlignment(Qt::AlignRight);
        density->setFixedWidth(Twips::toPixelsX(1200, this));
    }
    grid->addWidget(m_txtRHS, 0, 3);
    grid->addWidget(m_txtRHW, 1, 3);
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
    m_cmdH = button("cmdH_0", "Zeile einfügen", page);
    m_cmdW = button("cmdW_0", "Zeile entfernen", page);
    m_cmdK = button("cmdK_0", "Kopieren", page);
    m_cmdE = button("cmdE_0", "Einfügen", page);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* command : {m_cmdH, m_cmdW, m_cmdK, m_cmdE})
        buttons->addWidget(command);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

void mdiEINGABE::createKeys()
{
    new KeypadDecimal(this, m_context.DEZIMALPUNKT());
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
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
    readPresets();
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
        m_presets->Index(first, last, count, "IDC");
        m_containerNames.assign(std::size_t(last) + 1, QString());
        m_containerMasses.assign(std::size_t(last) + 1, 0.0f);
        m_presets->setESPID("IDC");
        for (std::int16_t i = 0; i <= last; ++i) {
            m_presets->setESPIDW(i);
            m_presets->DTVT("CONT", m_containerNames[std::size_t(i)]);
            m_presets->DTVS("MC", m_containerMasses[std::size_t(i)]);
        }
        m_presets->setESPID(QString());
    });
}

// Completion ------------------------------------------------------------------

QString mdiEINGABE::volumeText(const QString& d, const QString& h)
{
    double diameter = 0, height = 0;
    if (!Value::parseNumber(d, diameter) || !Value::parseNumber(h, height))
        return {};
    // Two decimals, halves to the even neighbour.
    const double volume = diameter * diameter * height * double(float(Pi)) / 4;
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(volume * 100) / 100;
    std::fesetround(mode);
    return Value(rounded).toText();
}

void mdiEINGABE::EINGABEERGAENZEN()
{
    double number = 0;
    if (!Value::parseNumber(m_txtRHW->text(), number))
        m_txtRHW->setText("1");
}

// Code check ------------------------------------------------------------------

bool mdiEINGABE::checkCode()
{
    if (!m_txtKEN->text().trimmed().isEmpty())
        return true;
    m_checkingCode = true;
    DialogService::instance().msgBox("Datensatzkennzeichnung fehlt!", Msg::OkOnly | Msg::Exclamation, DataError);
    m_checkingCode = false;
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
    m_E1->setESPIDW(AKTID);
    handler.step([&] {
        QString text;
        if (!m_E1->DTVT("KEN", text))
            return;
        m_txtKEN->setText(text);
        if (m_E1->DTVT("KOM", text))
            m_txtKOM->setText(text);
        for (auto [column, box] : {std::pair{"RHS", m_txtRHS}, std::pair{"RHW", m_txtRHW}}) {
            if (!m_E1->DTVT(column, text))
                return;
            box->setText(text);
        }
    });
}

bool mdiEINGABE::OK(std::int32_t AKTID)
{
    ErrorHandler handler("OK", ErrorHandler::German);
    bool written = false;
    handler.step([&] {
        EINGABEERGAENZEN();
        m_E1->setESPIDW(AKTID);
        if (!m_E1->DVTT("KEN", m_txtKEN->text()))
            return;
        m_E1->DVTT("KOM", m_txtKOM->text());
        if (!m_E1->DVTB("AKT", true) || !m_E1->DVTT("RHS", m_txtRHS->text())
            || !m_E1->DVTT("RHW", m_txtRHW->text()))
            return;
        written = true;
    });
    return written;
}

// Layout ----------------------------------------------------------------------

void mdiEINGABE::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized())
        layOut();
}

void mdiEINGABE::layOut()
{
    const int tabTop = int(1.5 * m_fraKEN->height());
    const int tabLeft = (width() - m_SSTab->width()) / 2;
    m_SSTab->move(tabLeft, tabTop);
    m_fraKEN->move(tabLeft, tabTop - int(1.15 * m_fraKEN->height()));
}
