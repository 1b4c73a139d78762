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
        Overflow = 6,
        DivisionByZero = 11,
        TypeMismatch = 13,
        FileNotFound = 53,
        FileAlreadyExists = 58,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
        InvalidPropertyValue = 380,
        CommonDialogCancelled = 32755,
    };

    RuntimeError(long number, QString description);

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    long m_number;
    QString m_description;
    QByteArray m_what;
};
