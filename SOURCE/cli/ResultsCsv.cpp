/*
 * Builds CSV text in memory: header gives the fixed first line, and append adds one line per
 * specimen of a record. Text fields are guarded against formula injection and quoted where needed.
 * Numbers are narrowed to float and written in the shortest form that reads back exactly, and
 * non-finite values are left empty.
 */
#include "ResultsCsv.h"

#include "PlausibilityNotes.h"
#include "RecordValues.h"

#include <charconv>
#include <cmath>

namespace {
const QByteArray LineEnd = "\r\n";

void addText(QByteArray& csv, const QString& text)
{
    QByteArray field = text.toUtf8();
    // A spreadsheet takes a field starting so for a formula.
    if (!field.isEmpty() && QByteArrayView("=+-@\t\r").contains(field.front()))
        field.prepend('\'');
    // Quoting comes after the apostrophe is added, so the code =a,b becomes '=a,b enclosed in
    // double quotes.
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
        field = '"' + field.replace('"', "\"\"") + '"';
    csv += field;
}

void addNumber(QByteArray& csv, double value)
{
    // to_chars on a float gives the shortest digits that read back as that float, for example 0.1
    // rather than 0.100000001, and it ignores the locale.
    const float single = float(value);
    // Infinity and NaN leave the field empty, just as a value the sheet hides does.
    if (!std::isfinite(single))
        return;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, single);
    csv.append(text, result.ptr - text);
}

}

QByteArray ResultsCsv::header()
{
    return "code,no,m1_g,m2_g,mC_g,d_cm,h_cm,V_cm3,rho_d_g_cm3,w_pct,rho_g_cm3,e,Sr_pct,rho_sat_g_cm3,w_sat_pct,notes"
           + LineEnd;
}

void ResultsCsv::append(QByteArray& csv, const RecordValues& record, bool english)
{
    for (std::size_t i = 0; i < record.specimens.size(); ++i) {
        const RecordValues::Specimen& s = record.specimens[i];
        const bool densities = record.showsDensities(s);
        const bool saturation = record.showsSaturation(s);
        const auto cell = [&](bool shown, double value) {
            if (shown)
                addNumber(csv, value);
            csv += ',';
        };
        addText(csv, record.KEN);
        // The running number starts at 0, the same count the notes on standard error use.
        csv += ',' + QByteArray::number(qulonglong(i)) + ',';
        cell(true, s.M1);
        cell(true, s.M2);
        cell(true, s.MC);
        cell(RecordValues::number(s.D) != 0, RecordValues::number(s.D));   // the sheet shows "-" for 0
        cell(RecordValues::number(s.H) != 0, RecordValues::number(s.H));
        cell(densities, s.volume());
        cell(densities, s.RHD);
        cell(true, double(s.W) * 100);
        cell(densities, s.RH);
        cell(saturation, s.E);
        cell(saturation, double(s.SR) * 100);
        cell(saturation, s.RHSR);
        cell(saturation, double(s.WSR) * 100);
        // The notes come last, so they take no comma; every cell before them adds its comma even
        // when it is empty.
        addText(csv, PlausibilityNotes::forSpecimen(record, i, english).join("; "));
        csv += LineEnd;
    }
}
