#include "clsKOPFFUSS.h"

#include "Clock.h"
#include "ErrorHandler.h"

#include <QLocale>
#include <QRegularExpression>

clsKOPFFUSS::clsKOPFFUSS()
{
    // Taken once, so every page drawn by this object shows the same date and time.
    const QDateTime now = Clock::instance().now();
    m_datum = now.date();
    m_uhrzeit = now.time();
}

void clsKOPFFUSS::AUSGABEOBJEKT(QSizeF frameMm, DrawingSurface& output)
{
    m_output = &output;
    m_frameMm = frameMm;
    // The scale is switched to millimetres only to measure the surface and is then restored. Each
    // factor is millimetres per own unit: 210 mm over a width of 2100 units gives 0.1, so a 15 mm
    // margin becomes 150 units.
    const DrawingSurface::ScaleState own = output.scaleState();
    output.setScaleMode(DrawingSurface::Millimeter);
    const double widthMm = output.scaleWidth();
    const double heightMm = output.scaleHeight();
    output.restoreScale(own);
    m_xFactor = widthMm / own.width;
    m_yFactor = heightMm / own.height;
    m_top = m_bottom = 15 / m_yFactor;
    m_left = m_right = 15 / m_xFactor;
    SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
}

// Any side name other than these four sets all four margins.
void clsKOPFFUSS::RANDABSTAND(const QString& side, float mm)
{
    if (side == "oben") {
        m_top = mm / m_yFactor;
    } else if (side == "unten") {
        m_bottom = mm / m_yFactor;
    } else if (side == "links") {
        m_left = mm / m_xFactor;
    } else if (side == "rechts") {
        m_right = mm / m_xFactor;
    } else {
        m_top = m_bottom = mm / m_yFactor;
        m_left = m_right = mm / m_xFactor;
    }
}

void clsKOPFFUSS::SCHRIFTEINSTELLUNGEN(const QString& name, short size, bool bold, bool underline, bool italic,
                                       std::int32_t colour)
{
    ErrorHandler handler("Schrifteinstellungen", "VB-Fehler:");
    handler.step([&] { m_fonts.apply(*m_output, name, size, bold, underline, italic, colour); });
}

void clsKOPFFUSS::TEXT(double x, double y, const QString& text, int halign, int valign)
{
    ErrorHandler handler("Sub TEXT, Klassenmodul clsGRAFIK", ErrorHandler::German);
    handler.step([&] { m_drawer.draw(*m_output, m_fonts, x, y, text, halign, valign); });
}

void clsKOPFFUSS::typedText(double x, double y, const QString& text, int valign)
{
    // Text without a brace goes to the markup drawer, left-aligned.
    if (!text.contains('{')) {
        TEXT(x, y, text, 0, valign);
        return;
    }
    ErrorHandler handler("Sub TEXT, Klassenmodul clsGRAFIK", ErrorHandler::German);
    handler.step([&] {
        DrawingSurface& out = *m_output;
        // Text with braces is printed as it stands, braces included, in the plain markup font, and
        // the caller's font is put back afterwards.
        const SurfaceFont captured = out.font();
        const double height = out.textHeight(text);
        out.setFont(m_fonts.slot(MarkupFonts::Plain));
        out.setCurrentX(x);
        // valign 2 puts the text's bottom at y, 1 its middle, and anything else its top.
        out.setCurrentY(valign == 2 ? y - height : valign == 1 ? y - height / 2 : y);
        out.print(text);
        out.setFont(captured);
    });
}

QString clsKOPFFUSS::shortDate(const QDate& date)
{
    // The lookarounds match only a lone "yy", so "dd.MM.yy" becomes "dd.MM.yyyy" while an existing
    // "yyyy" stays.
    static const QRegularExpression twoDigitYear("(?<!y)yy(?!y)");
    const QLocale locale;
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat).replace(twoDigitYear, "yyyy"));
}

QString clsKOPFFUSS::codesText(const QString& label, double available) const
{
    const auto fits = [&](const QString& codes) { return m_output->textWidth(label + " " + codes) <= available; };
    QString text = m_codes.value(0);
    // Codes are added one at a time, and every step but the last must still fit with ", ..."
    // appended. With codes A, B, C, if "A, B, ..." is too wide the result is "A, ...". The first
    // code is always kept, and an empty list gives empty text.
    for (qsizetype i = 1; i < m_codes.size(); ++i) {
        const QString longer = text + ", " + m_codes[i];
        const bool last = i + 1 == m_codes.size();
        if (!fits(last ? longer : longer + ", ...")) {
            text += ", ...";
            break;
        }
        text = longer;
    }
    return text;
}

void clsKOPFFUSS::KOPFFUSSZEILE()
{
    ErrorHandler handler("Kopffuß-Zeile", ErrorHandler::German);
    // Stops if the binding step is cancelled or no surface is bound.
    if (handler.step([&] { DrawingSurface::bound(m_output); }) == ErrorHandler::Cancelled || !m_output)
        return;
    DrawingSurface& out = *m_output;
    // Laid out from the surface's top-left corner, wherever its scale puts
    // the origin: right and bottom edges are measured from the corner too.
    const double W = out.scaleLeft() + m_frameMm.width() / m_xFactor;
    const double H = out.scaleTop() + m_frameMm.height() / m_yFactor;
    const double T = out.scaleTop() + m_top, B = m_bottom, L = out.scaleLeft() + m_left, R = m_right;
    const QString label = m_codes.size() > 1 ? QStringLiteral("Datensätze") : QStringLiteral("Datensatz");
    QString codes;
    double h16 = 0;
    double h10 = 0;
    double lh = 0;

    handler.run({
        [&] {
            // Codes are fitted at size 10, the size they are later printed in.
            out.setFontSize(10);
            codes = codesText(label, W - L - R);
        },
        [&] {
            SCHRIFTEINSTELLUNGEN("Arial", 16, true, false, false, 0);
            TEXT(L, T, m_ueberschrift, 0, 0);
            h16 = out.textHeight(m_ueberschrift);
        },
        [&] { SCHRIFTEINSTELLUNGEN("Arial", 10, false, false, false, 0); },
        [&] {
            h10 = out.textHeight(codes);
            // The codes line sits 9 mm below the top margin and is skipped when there are no
            // codes.
            if (!codes.isEmpty())
                typedText(L, T + 9 / m_yFactor, label + " " + codes, 0);
        },
        [&] {
            if (!m_kommentar.isEmpty())
                typedText(L, T + 9 / m_yFactor + 1.5 * h10, m_kommentar, 0);
        },
        [&] {
            // The top at T + h16 - h10 with height h10 puts the project text's bottom at T + h16,
            // level with the bottom of the 16-point title.
            const double y = T + h16 - h10;
            const QString project = "Projekt " + m_projekt;
            const double xP = W - R - out.textWidth(project);
            typedText(xP, y, project, 0);
            if (m_ebokfs) {
                const QString page = "Seite " + QString::number(m_seite) + "/" + QString::number(m_seitenanzahl);
                // The page number ends to the left of the project text, with the width of 15
                // spaces between them.
                TEXT(xP - out.textWidth(QString(15, ' ') + page), y, page, 0, 0);
            }
        },
        [&] {
            SCHRIFTEINSTELLUNGEN("Arial", 7, false, false, false, 0);
            lh = out.textHeight(m_programmierer);
        },
        [&] {
            // Both footer lines are bottom-aligned; the second one's bottom is one 7-point line
            // height below the first one's.
            const double yF = H - B;
            const QString developer = "Programmentwicklung: " + m_programmierer;
            // Taking the wider of the two texts gives both lines one start x, with the wider one
            // ending at the right margin.
            const double x = W - R - std::max(out.textWidth(developer), out.textWidth(m_copyright));
            TEXT(x, yF, developer, 0, 2);
            TEXT(x, yF + lh, m_copyright, 0, 2);
        },
        [&] {
            const double yF = H - B;
            const double xC = (L + W - R - out.textWidth(m_copyright)) / 2;
            TEXT(xC, yF, shortDate(m_datum), 1, 2);
            TEXT(xC, yF + lh, m_uhrzeit.toString("hh:mm"), 1, 2);
        },
        [&] { typedText(L, H - B, "Bearbeiter: " + m_bearbeiter, 2); },
    });
}
