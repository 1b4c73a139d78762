#include "RuntimeError.h"

RuntimeError::RuntimeError(long number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QString("%1: %2").arg(number).arg(m_description).toUtf8())
{
}
