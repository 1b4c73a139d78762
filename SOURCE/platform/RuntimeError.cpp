#include "RuntimeError.h"

#include <new>

RuntimeError::RuntimeError(long number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QString("%1: %2").arg(number).arg(m_description).toUtf8())
{
}

RuntimeError RuntimeError::of(const std::exception& error)
{
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&error))
        return *runtime;
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return RuntimeError(OutOfMemory, "Out of memory");
    return RuntimeError(InternalError, QString::fromUtf8(error.what()));
}
