#include "viewmodel/RequestAnswer.h"

#include "foundation/Services.h"

TRequestAnswer::TRequestAnswer(const char* AKey, std::function<bool()> AAnswer)
    : FKey(QLatin1String(AKey)) {
  Router().On(FKey, MakeFunc(std::move(AAnswer)));
}

TRequestAnswer::~TRequestAnswer() {
  try {
    Router().RemoveHandler(FKey);
  } catch (const Exception&) {
    // The router went first, and its requests with it.
  }
}
