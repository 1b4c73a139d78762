/*
 * Builds errors that carry a number and a description, and stores "number: description" as UTF-8
 * for what(). The Number constructor and concerning() look up the standard English text for a
 * number. of() turns any std::exception into a RuntimeError so that every failure can be reported
 * the same way.
 */
#include "RuntimeError.h"

#include <new>

RuntimeError::RuntimeError(long number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QString("%1: %2").arg(number).arg(m_description).toUtf8())
{
}

namespace {
QString standardDescription(RuntimeError::Number number)
{
    switch (number) {
    case RuntimeError::InvalidProcedureCall: return "Invalid procedure call or argument";
    case RuntimeError::Overflow: return "Overflow";
    case RuntimeError::OutOfMemory: return "Out of memory";
    case RuntimeError::SubscriptOutOfRange: return "Subscript out of range";
    case RuntimeError::DivisionByZero: return "Division by zero";
    case RuntimeError::TypeMismatch: return "Type mismatch";
    case RuntimeError::InternalError: return "Internal error";
    case RuntimeError::BadFileNameOrNumber: return "Bad file name or number";
    case RuntimeError::FileNotFound: return "File not found";
    case RuntimeError::FileAlreadyExists: return "File already exists";
    case RuntimeError::PermissionDenied: return "Permission denied";
    case RuntimeError::PathFileAccessError: return "Path/File access error";
    case RuntimeError::PathNotFound: return "Path not found";
    case RuntimeError::ObjectNotSet: return "Object variable or With block variable not set";
    case RuntimeError::InvalidUseOfNull: return "Invalid use of Null";
    case RuntimeError::InvalidPropertyValue: return "Invalid property value";
    case RuntimeError::InvalidPropertyArrayIndex: return "Invalid property array index";
    case RuntimeError::CannotCreateObject: return "ActiveX component can't create object";
    case RuntimeError::PrinterError: return "Printer error";
    case RuntimeError::NoCurrentRecord:
        return "Either BOF or EOF is True, or the current record has been deleted. "
               "Requested operation requires a current record.";
    case RuntimeError::NotUpdatable:
        return "Current Recordset does not support updating. "
               "This may be a limitation of the provider, or of the selected locktype.";
    case RuntimeError::ItemNotFound:
        return "Item cannot be found in the collection corresponding to the requested name or ordinal.";
    case RuntimeError::ObjectClosed: return "Operation is not allowed when the object is closed.";
    case RuntimeError::CommonDialogCancelled: return "Cancel was selected.";
    }
    // Reached only for a value outside the enum, which then gets an empty description.
    return QString();
}
}

RuntimeError::RuntimeError(Number number) : RuntimeError(number, standardDescription(number))
{
}

RuntimeError RuntimeError::concerning(Number number, const QString& subject)
{
    // For example, PathNotFound with "/data/x" gives the description "Path not found: /data/x" and
    // what() "76: Path not found: /data/x".
    return RuntimeError(number, standardDescription(number) + ": " + subject);
}

RuntimeError RuntimeError::of(const std::exception& error)
{
    // A RuntimeError comes back as a copy, keeping its own number and description.
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&error))
        return *runtime;
    // Running out of memory becomes number 7 with the standard text, not the library's message.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return RuntimeError(OutOfMemory);
    // Any other exception becomes number 51, described by its own what() text.
    return RuntimeError(InternalError, QString::fromUtf8(error.what()));
}
