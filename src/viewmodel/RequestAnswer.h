#pragma once

#include <QString>
#include <functional>

// Answers a router request for as long as it lives: the answer is withdrawn with its owner, so
// no request reaches a view model that is gone.
class TRequestAnswer {
 public:
  TRequestAnswer(const char* AKey, std::function<bool()> AAnswer);
  ~TRequestAnswer();
  TRequestAnswer(const TRequestAnswer&) = delete;
  TRequestAnswer& operator=(const TRequestAnswer&) = delete;

 private:
  QString FKey;
};
