#pragma once
// ResultSheets: where a command-line evaluation has its result sheets
// printed. The result pages that print them live with the widgets; the
// evaluation only says when: the sheet of the one active record after it is
// calculated, the multiple-evaluation sheet over the active records at the
// end, each followed by its diagram when asked for.
class ResultSheets {
public:
    virtual ~ResultSheets() = default;
    // Prints the active record's sheets as "Drucken" does.
    virtual void printRecord() = 0;
    // Prints the multiple-evaluation sheets over the active records.
    virtual void printMultiple() = 0;
    // Prints the diagram of the active records ("Eingabegrafik").
    virtual void printDiagram() = 0;
    // Ends the document; throws a RuntimeError when it could not be written.
    virtual void finish() = 0;
};
