#pragma once

#include <QString>
#include <exception>
#include <string>

// The base of every error the program raises; the message is the English text the user sees.
class Exception : public std::exception {
 public:
  explicit Exception(const QString& AMessage) : FMessage(AMessage), FWhat(AMessage.toStdString()) {}
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  QString FMessage;
  std::string FWhat;
};

#define TK_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

// Text that is not a number, a date, a colour or a matching format.
TK_DECLARE_EXCEPTION(EConvertError, Exception);
// A payload or object read as a type it does not have.
TK_DECLARE_EXCEPTION(EInvalidCast, Exception);
TK_DECLARE_EXCEPTION(EArgumentException, Exception);
TK_DECLARE_EXCEPTION(EArgumentNilException, EArgumentException);
TK_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
TK_DECLARE_EXCEPTION(EDivByZero, Exception);
