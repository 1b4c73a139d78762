/*
 * Connects the two buttons to the editor. Each first commits the open cell editor, so typed text
 * is written to the cell it was opened on before rows shift.
 */
#include "RowButtons.h"

#include "QtGridWidget.h"
#include "clsFLX.h"

#include <QPushButton>

void RowButtons::connect(clsFLX& editor, QPushButton* insert, QPushButton* remove)
{
    QObject::connect(insert, &QPushButton::clicked, &editor, [&editor] {
        editor.EINFUEGEN(0);
        editor.ZEILEEINFUEGEN();
    });
    QObject::connect(remove, &QPushButton::clicked, &editor, [&editor] {
        editor.EINFUEGEN(0);
        editor.ZEILEENTFERNEN();
    });
}
