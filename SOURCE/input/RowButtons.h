#pragma once
// RowButtons: the "Zeile einfügen" and "Zeile entfernen" buttons of a grid.
// Each first commits what is being typed over a cell, then inserts a row at
// the current one or removes the current row.
class QPushButton;
class clsFLX;

class RowButtons {
public:
    // The connections live as long as the editor.
    static void connect(clsFLX& editor, QPushButton* insert, QPushButton* remove);
};
