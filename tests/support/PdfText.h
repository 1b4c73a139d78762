#pragma once
// PdfText: the text of a PDF file as `pdftotext -layout` reads it back.
#include <QString>

// Returns true with the text. The tests need pdftotext (tools/build.sh
// installs it): without it the test program ends with a message saying so,
// and a file pdftotext cannot read fails the running test.
bool pdfText(const QString& pdfPath, QString& text);
