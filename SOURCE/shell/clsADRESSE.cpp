/*
 * Gives the address lines of the start screen and the info dialog as fixed strings: the first
 * three pick a German or English wording through byLanguage, the rest are the same in both
 * languages.
 */
#include "clsADRESSE.h"

#include "WorkingContext.h"

// Any language value other than the two handled yields an empty string rather than either wording.
QString clsADRESSE::byLanguage(const char* german, const char* english) const
{
    switch (m_sprache) {
    case WorkingContext::German: return QString::fromUtf8(german);
    case WorkingContext::English: return QString::fromUtf8(english);
    default: return QString();
    }
}

QString clsADRESSE::FIRMA1() const
{
    return byLanguage("Musterstiftung für Bodenmechanik", "Sample Foundation for Soil Mechanics");
}

QString clsADRESSE::FIRMA2() const
{
    return byLanguage("an der Musteruniversität", "at the Sample University");
}

QString clsADRESSE::PLZ() const
{
    return byLanguage("D-12345 Musterstadt", "D-12345 Sample Town");
}

// The street and the following contact values ignore the language.
QString clsADRESSE::STR() const
{
    return QString::fromUtf8("Musterstraße 1");
}

QString clsADRESSE::VORSITZ() const
{
    return QStringLiteral("Prof. Dr.-Ing. Erika Mustermann");
}

QString clsADRESSE::TEL() const
{
    return QStringLiteral("+49 (0)123 4567-0");
}

QString clsADRESSE::FAX() const
{
    return QStringLiteral("+49 (0)123 4567-99");
}

QString clsADRESSE::EMAIL() const
{
    return QStringLiteral("labor@example.org");
}

QString clsADRESSE::URL() const
{
    return QStringLiteral("www.example.org");
}
