/*
 * Builds and lays out the start screen: a boxed head with four address lines from clsADRESSE and
 * the logo, a centred title and subtitle, a boxed picture, the version text and a progress bar
 * that starts hidden. The constructor creates all controls once; each resize then runs layOut(),
 * which turns the widget's size into twips, places every control from the designed twip sizes and
 * turns the results back into pixels through x() and y(). setProgress() only sets the bar's value;
 * nothing here shows the bar.
 */
#include "mdiAUTOSTART.h"

#include "Pictures.h"
#include "Twips.h"
#include "WorkingContext.h"
#include "clsADRESSE.h"

#include <QFrame>
#include <QProgressBar>

namespace {
// Designed sizes, in twips, of the controls whose size the layout keeps.
constexpr double HeadHeight = 1350;
constexpr double HeadTop = 120;
constexpr double HeadTextLeft = 240;
constexpr double HeadLineHeight = 270;
constexpr double PictureWidth = 4200;
constexpr double PictureHeight = 2900;

QFont arial(int points, bool bold = false)
{
    QFont font("Arial", points);
    font.setBold(bold);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const QFont& font)
{
    auto* control = new QLabel(parent);
    control->setObjectName(name);
    control->setFont(font);
    control->setAttribute(Qt::WA_TranslucentBackground);
    return control;
}
}

mdiAUTOSTART::mdiAUTOSTART(short sprache, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("mdiAUTOSTART");
    setWindowTitle("Valdor");
    createControls(sprache);
}

QString mdiAUTOSTART::titleText()
{
    return QStringLiteral("Valdor");
}

QString mdiAUTOSTART::subtitleText()
{
    return QString();
}

QString mdiAUTOSTART::versionText(short sprache)
{
    return "Version " + QString(sprache == WorkingContext::English ? "June 2002" : "Juni 2002");
}

void mdiAUTOSTART::createControls(short sprache)
{
    const bool english = sprache == WorkingContext::English;
    const clsADRESSE address(sprache);

    m_fraKOPF = new QFrame(this);
    m_fraKOPF->setObjectName("fraKOPF");
    m_fraKOPF->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QString lines[4] = {
        address.FIRMA1(),
        address.PLZ() + ", " + address.STR(),
        QString(english ? "Head of Found.: " : "Vorsitzender: ") + address.VORSITZ(),
        QString(english ? "Phone: " : "Telefon: ") + address.TEL() + ", " + "E-Mail: " + address.EMAIL()
            + ", " + "Internet: " + address.URL(),
    };
    for (int i = 0; i < 4; ++i) {
        // The first line is 12-point bold and the other three are 9 points. The empty object name
        // is replaced on the next line.
        m_lblKOPF[i] = label(m_fraKOPF, "", arial(i == 0 ? 12 : 9, i == 0));
        m_lblKOPF[i]->setObjectName(QString("lblKOPF_%1").arg(i));
        m_lblKOPF[i]->setText(lines[i]);
    }
    m_imgLOGO = new QLabel(m_fraKOPF);
    m_imgLOGO->setObjectName("imgLOGO");
    m_imgLOGO->setScaledContents(true);
    m_imgLOGO->setPixmap(Pictures::logo());

    m_imgDIA = new QLabel(this);
    m_imgDIA->setObjectName("imgDIA");
    m_imgDIA->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_imgDIA->setScaledContents(true);
    m_imgDIA->setPixmap(Pictures::specimen());

    m_lblTITEL = label(this, "lblTITEL", arial(33, true));
    m_lblTITEL->setText(titleText());
    m_lblUNTERTITEL = label(this, "lblUNTERTITEL", arial(33, true));
    m_lblUNTERTITEL->setText(subtitleText());
    m_lblVERSION = label(this, "lblVERSION", arial(18));
    m_lblVERSION->setText(versionText(sprache));

    m_pgbBERECHNEN = new QProgressBar(this);
    m_pgbBERECHNEN->setObjectName("pgbBERECHNEN");
    m_pgbBERECHNEN->setRange(0, 100);
    m_pgbBERECHNEN->setValue(0);
    m_pgbBERECHNEN->hide();
}

int mdiAUTOSTART::x(double twips) const
{
    return Twips::toPixelsX(twips, this);
}

int mdiAUTOSTART::y(double twips) const
{
    return Twips::toPixelsY(twips, this);
}

void mdiAUTOSTART::setProgress(int value)
{
    // Values are clamped to the bar's range 0 to 100: 130 becomes 100 and -5 becomes 0.
    m_pgbBERECHNEN->setValue(qBound(0, value, 100));
}

void mdiAUTOSTART::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void mdiAUTOSTART::layOut()
{
    // The layout is computed in twips so that the designed constants apply at any screen
    // resolution; each result is converted back with x() or y() only when it is set.
    const double W = Twips::fromPixelsX(width(), this);
    const double H = Twips::fromPixelsY(height(), this);

    // Head frame with the address block and the logo at its right.
    const double headWidth = 0.98 * W;
    // The head takes 98 % of the width and is centred: at W = 12000 it is 11760 wide with its left
    // edge at 120.
    m_fraKOPF->setGeometry(x((W - headWidth) / 2), y(HeadTop), x(headWidth), y(HeadHeight));
    for (int i = 0; i < 4; ++i) {
        m_lblKOPF[i]->adjustSize();
        // Line tops are 150, 480, 750 and 1020 twips. Lines after the first get an extra 60 twips
        // below the larger first line, so the last line still starts inside the 1350-twip head.
        m_lblKOPF[i]->move(x(HeadTextLeft), y(150 + i * HeadLineHeight + (i > 0 ? 60 : 0)));
    }
    const double logoHeight = 0.85 * HeadHeight;
    const double logoTop = 0.1 * HeadHeight;
    const double logoWidth = logoHeight * 1.25;
    // The logo is placed in the head's coordinates: 1147.5 high, 1434.375 wide and 135 from the
    // top. With headWidth 11760 its left edge is at 11760 - 1434.375 - 67.5 = 10258.125.
    m_imgLOGO->setGeometry(x(headWidth - logoWidth - logoTop / 2), y(logoTop), x(logoWidth), y(logoHeight));

    // Title and subtitle, centred.
    m_lblTITEL->adjustSize();
    const double titleWidth = Twips::fromPixelsX(m_lblTITEL->width(), this);
    const double titleHeight = Twips::fromPixelsY(m_lblTITEL->height(), this);
    // Dividing by 2.75 puts the title above the middle: with H = 8000 and a title 800 high its top
    // is at 2618.
    const double titleTop = (H - titleHeight) / 2.75;
    m_lblTITEL->move(x((W - titleWidth) / 2), y(titleTop));
    m_lblUNTERTITEL->adjustSize();
    const double subtitleWidth = Twips::fromPixelsX(m_lblUNTERTITEL->width(), this);
    const double subtitleHeight = Twips::fromPixelsY(m_lblUNTERTITEL->height(), this);
    // The subtitle's top sits 1.15 subtitle heights below the title's top.
    m_lblUNTERTITEL->move(x((W - subtitleWidth) / 2), y(titleTop + 1.15 * subtitleHeight));

    // The picture at the bottom right; it reaches down by the height of the
    // version text in the start screen's own font.
    const double versionTextHeight = Twips::fromPixelsY(fontMetrics().height(), this);
    // The picture's right edge is 1000 twips from the right, and its bottom is 1000 twips from the
    // bottom, lowered by one line of text.
    m_imgDIA->setGeometry(x(W - PictureWidth - 1000), y(H - PictureHeight - 1000 + versionTextHeight),
                          x(PictureWidth), y(PictureHeight));

    // Version at the bottom left, the progress bar above it.
    const double versionTop = H - 1000;
    m_lblVERSION->adjustSize();
    m_lblVERSION->move(x(200), y(versionTop));
    const double barHeight = Twips::fromPixelsY(m_pgbBERECHNEN->sizeHint().height(), this);
    // The bar is a quarter of the width and uses its natural height. Its top is three bar heights
    // above the version text, which leaves a gap of two bar heights.
    m_pgbBERECHNEN->setGeometry(x(200), y(versionTop - 3 * barHeight), x(W / 4), y(barHeight));
}
