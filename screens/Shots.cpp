/*
 * Gathers what the static registrars hand in into two lists and returns sorted copies. The lists
 * are statics inside functions, built on first call, so registrars in other files can fill them
 * during static initialisation in whatever order those files start.
 */
#include "Shots.h"

#include <algorithm>

namespace {

std::vector<TShot>& Shots() {
  static std::vector<TShot> shots;
  return shots;
}

std::vector<TSetup>& Setups() {
  static std::vector<TSetup> setups;
  return setups;
}

}  // namespace

TShotRegistrar::TShotRegistrar(const char* AName, TShotMake AMake) {
  Shots().push_back({QString::fromUtf8(AName), std::move(AMake), {}});
}

TShotRegistrar::TShotRegistrar(const char* AFileName, TShotWrite AWrite) {
  Shots().push_back({QString::fromUtf8(AFileName), {}, std::move(AWrite)});
}

TShotRegistrar::TShotRegistrar(int AOrder, TShotSetup ASetup) {
  Setups().push_back({AOrder, std::move(ASetup)});
}

std::vector<TShot> RegisteredShots() {
  std::vector<TShot> shots = Shots();
  std::sort(shots.begin(), shots.end(),
            [](const TShot& A, const TShot& B) { return A.Name < B.Name; });
  return shots;
}

std::vector<TSetup> RegisteredSetups() {
  std::vector<TSetup> setups = Setups();
  // Stable: set-ups with an equal order keep the order they were registered in.
  std::stable_sort(setups.begin(), setups.end(),
                   [](const TSetup& A, const TSetup& B) { return A.Order < B.Order; });
  return setups;
}
