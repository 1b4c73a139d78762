#pragma once
// clsKOPFFUSS: the header and footer of a result page, on the page window or
// on the printer. The header shows the title, the record code or codes, the
// comment, the project and the page number; the footer the responsible
// person, the date and time, and the developer and copyright lines. Lengths
// are in the output surface's own units; margins are given in millimetres
// and converted with the surface's millimetres per unit. The texts are
// German in both interface languages.
#include "DrawingSurface.h"
#include "MarkupDrawer.h"
#include "MarkupFonts.h"

#include <QDate>
#include <QStringList>
#include <QTime>

class clsKOPFFUSS {
public:
    // The date and time start as the clock's now.
    clsKOPFFUSS();

    // Binds the output surface; frameMm is the inner size of the frame
    // surface (the main window on screen, the printer's page when printing)
    // that bounds the layout. Computes the factors, resets the margins to
    // 15 mm and the font to Arial 8.
    void AUSGABEOBJEKT(QSizeF frameMm, DrawingSurface& output);

    // One margin in millimetres: "oben", "unten", "links", "rechts"; any
    // other side sets all four.
    void RANDABSTAND(const QString& side, float mm);
    void RANDABSTAND(float mm) { RANDABSTAND(QString(), mm); }

    void UEBERSCHRIFT(const QString& text) { m_ueberschrift = text; }
    void KENNZEICHNUNG(const QString& code) { m_codes = QStringList{code}; }
    void KENNZEICHNUNG(const QStringList& codes) { m_codes = codes; }
    void KOMMENTAR(const QString& text) { m_kommentar = text; }
    void PROJEKT(const QString& text) { m_projekt = text; }
    void BEARBEITER(const QString& text) { m_bearbeiter = text; }
    void PROGRAMMIERER(const QString& text) { m_programmierer = text; }
    void COPYRIGHT(const QString& text) { m_copyright = text; }
    void DATUM(const QDate& date) { m_datum = date; }
    void UHRZEIT(const QTime& time) { m_uhrzeit = time; }
    void SEITE(short page) { m_seite = page; }
    void SEITENANZAHL(short pages) { m_seitenanzahl = pages; }
    void EBOKFS(bool on) { m_ebokfs = on; }

    // Draws the header and the footer over what is on the surface.
    void KOPFFUSSZEILE();

private:
    // The codes as the header shows them after the label and a blank:
    // joined by ", " as far as the whole line, with the ", ..." that ends a
    // cut list, fits into the width available.
    QString codesText(const QString& label, double available) const;
    void SCHRIFTEINSTELLUNGEN(const QString& name, short size, bool bold, bool underline, bool italic,
                              std::int32_t colour);
    void TEXT(double x, double y, const QString& text, int halign, int valign);
    // A text somebody typed (a code, the comment, the project, the
    // responsible person), left-aligned: printed as it stands, braces and
    // all, never read as markup.
    void typedText(double x, double y, const QString& text, int valign);
    // The locale's short date with the year in four digits: a result sheet
    // is a dated record.
    static QString shortDate(const QDate& date);

    DrawingSurface* m_output = nullptr;
    QSizeF m_frameMm;
    double m_xFactor = 1;   // millimetres per unit
    double m_yFactor = 1;
    double m_top = 15;
    double m_bottom = 15;
    double m_left = 15;
    double m_right = 15;
    QString m_ueberschrift;
    QStringList m_codes{QString()};
    QString m_kommentar;
    QString m_projekt = QStringLiteral("TE0000.00");
    QString m_bearbeiter;
    QString m_programmierer;
    QString m_copyright;
    QDate m_datum;
    QTime m_uhrzeit;
    short m_seite = 1;
    short m_seitenanzahl = 1;
    bool m_ebokfs = true;
    MarkupFonts m_fonts;
    MarkupDrawer m_drawer{{0.0, false}};
};
