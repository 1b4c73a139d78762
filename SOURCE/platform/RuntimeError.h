#pragma once
// RuntimeError: a failure with a number and a description, the way the
// program reports every error to the user ("VB-Error: " & number, line break,
// description). Engine failures carry the engine's code and message; other
// failures keep the well-known run-time error numbers below.
#include <QString>
#include <exception>

class RuntimeError : public std::exception {
public:
    enum Number : long {
        InvalidProcedureCall = 5,
        Overflow = 6,
        OutOfMemory = 7,
        SubscriptOutOfRange = 9,
        DivisionByZero = 11,
        TypeMismatch = 13,
        InternalError = 51,
        BadFileNameOrNumber = 52,
        FileNotFound = 53,
        FileAlreadyExists = 58,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
        ObjectNotSet = 91,
        InvalidUseOfNull = 94,
        InvalidPropertyValue = 380,
        InvalidPropertyArrayIndex = 381,
        CannotCreateObject = 429,
        PrinterError = 482,
        NoCurrentRecord = 3021,
        NotUpdatable = 3251,
        ItemNotFound = 3265,
        ObjectClosed = 3704,
        CommonDialogCancelled = 32755,
    };

    RuntimeError(long number, QString description);
    // The error with its standard description ("Overflow", "Type mismatch", ...).
    explicit RuntimeError(Number number);
    // The standard description with what it concerns: "File not found: <path>".
    static RuntimeError concerning(Number number, const QString& subject);

    // The error any exception stands for: a RuntimeError itself, running out
    // of memory as OutOfMemory, anything else as InternalError with its text.
    static RuntimeError of(const std::exception& error);

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    long m_number;
    QString m_description;
    QByteArray m_what;
};
