// The error raised when a text cannot be read as a date or a number.
#pragma once

#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
  public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
