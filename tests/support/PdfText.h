#pragma once
// PdfText: the text of a PDF file as `pdftotext -layout` reads it back.
#include <QString>

// Returns false when pdftotext is not installed (the caller skips).
bool pdfText(const QString& pdfPath, QString& text);
