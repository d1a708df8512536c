#pragma once

#include <QString>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/Exceptions.h"

TK_DECLARE_EXCEPTION(ERouter, Exception);
TK_DECLARE_EXCEPTION(ERouterMethodIDAlreadyExists, ERouter);

// A subscriber. Two subscriptions are the same only when they are the same reference.
using TProc = std::shared_ptr<const std::function<void()>>;
// A request function: answers whether the user confirmed.
using TFuncBool = std::shared_ptr<const std::function<bool()>>;

template <typename F>
TProc MakeProc(F&& AProc) {
  return std::make_shared<const std::function<void()>>(std::forward<F>(AProc));
}

template <typename F>
TFuncBool MakeFunc(F&& AFunc) {
  return std::make_shared<const std::function<bool()>>(std::forward<F>(AFunc));
}

// Routes keyed events to their subscribers, synchronously and in subscription order, and keyed
// requests to their one answering function. A payload travels in one slot that the handlers read
// first: a nested notification with a payload replaces it.
template <typename TKey>
class TMsgRouter {
 public:
  TMsgRouter() = default;
  TMsgRouter(const TMsgRouter&) = delete;
  TMsgRouter& operator=(const TMsgRouter&) = delete;

  void On(const TKey& AID, const TProc& AProc) { Subscribe(FNotifyList, AID, AProc); }
  void On(std::initializer_list<TKey> AIDs, const TProc& AProc) {
    for (const TKey& id : AIDs) On(id, AProc);
  }
  void OnBefore(const TKey& AID, const TProc& AProc) { Subscribe(FNotifyBeforeList, AID, AProc); }

  void On(const TKey& AID, const TFuncBool& AFunc) { Register(FExcuteList, AID, AFunc); }
  void OnBefore(const TKey& AID, const TFuncBool& AFunc) {
    Register(FExcuteBeforeList, AID, AFunc);
  }

  // Subscribes a new closure: a lambda returning bool answers a request, any other one listens.
  template <typename F>
  requires std::is_invocable_v<F>
  void On(const TKey& AID, F&& AHandler) { On(AID, Wrap(std::forward<F>(AHandler))); }
  template <typename F>
  requires std::is_invocable_v<F>
  void OnBefore(const TKey& AID, F&& AHandler) { OnBefore(AID, Wrap(std::forward<F>(AHandler))); }

  void RemoveHandler(const TKey& AID, const TProc& AProc) {
    const auto it = FNotifyList.find(AID);
    if (it == FNotifyList.end()) return;
    auto& list = it->second;
    for (auto p = list.begin(); p != list.end(); ++p)
      if (*p == AProc) {
        list.erase(p);
        return;
      }
  }
  void RemoveHandler(const TKey& AID) { FExcuteList.erase(AID); }

  void Notify(const TKey& AID) {
    Dispatch(FNotifyBeforeList, AID);
    Dispatch(FNotifyList, AID);
  }

  // The guard's answer AND the request function's; both run when present. A key nobody answers
  // gives False, so an unanswered request is never taken for the user's confirmation.
  bool Excute(const TKey& AID) {
    bool guard = true;
    if (const TFuncBool before = Find(FExcuteBeforeList, AID); before && *before)
      guard = (*before)();
    const TFuncBool request = Find(FExcuteList, AID);
    const bool answer = request && *request && (*request)();
    return guard && answer;
  }

  template <typename T>
  void Notify(const TKey& AID, const T& AValue) {
    SetValue<T>(AValue);
    const TBorrowGuard<T> borrowed(*this, AValue);
    Notify(AID);
  }

  template <typename T>
  bool Excute(const TKey& AID, const T& AValue) {
    SetValue<T>(AValue);
    const TBorrowGuard<T> borrowed(*this, AValue);
    return Excute(AID);
  }

  // The payload as T; an empty slot gives T's zero value; another type raises EInvalidCast.
  template <typename T>
  T GetValue() const {
    if (!FValue.has_value()) return T{};
    if (const T* value = std::any_cast<T>(&FValue)) return *value;
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  }

  template <typename T>
  void SetValue(const T& AValue) {
    FValue = AValue;
  }

  void Clear() {
    FExcuteList.clear();
    FNotifyList.clear();
  }

  static QString RouterKeyToStr(const TKey& AID) { return QString(AID); }

 private:
  using TProcLists = std::map<TKey, std::vector<TProc>>;
  using TFuncs = std::map<TKey, TFuncBool>;

  template <typename T>
  struct TIsShared : std::false_type {};
  template <typename T>
  struct TIsShared<std::shared_ptr<T>> : std::true_type {};

  // An object payload is borrowed: its owner frees it after the dispatch, so the slot must not
  // hand it out, nor keep it alive, afterwards.
  template <typename T>
  class TBorrowGuard {
   public:
    TBorrowGuard(TMsgRouter& ARouter, const T& AValue) : FRouter(ARouter), FValue(AValue) {}
    ~TBorrowGuard() {
      if constexpr (std::is_pointer_v<T> || TIsShared<T>::value) {
        const T* held = std::any_cast<T>(&FRouter.FValue);
        if (held && *held == FValue) FRouter.FValue.reset();
      }
    }
    TBorrowGuard(const TBorrowGuard&) = delete;
    TBorrowGuard& operator=(const TBorrowGuard&) = delete;

   private:
    TMsgRouter& FRouter;
    const T& FValue;
  };

  template <typename F>
  static auto Wrap(F&& AHandler) {
    if constexpr (std::is_same_v<std::invoke_result_t<F>, bool>)
      return MakeFunc(std::forward<F>(AHandler));
    else
      return MakeProc(std::forward<F>(AHandler));
  }

  static void Subscribe(TProcLists& AMap, const TKey& AID, const TProc& AProc) {
    auto& list = AMap[AID];
    for (const TProc& p : list)
      if (p == AProc) return;
    list.push_back(AProc);
  }

  static void Register(TFuncs& AMap, const TKey& AID, const TFuncBool& AFunc) {
    if (AMap.contains(AID))
      throw ERouterMethodIDAlreadyExists(
          QStringLiteral("[%1]Method ID is already exists").arg(RouterKeyToStr(AID)));
    AMap.emplace(AID, AFunc);
  }

  static TFuncBool Find(const TFuncs& AMap, const TKey& AID) {
    const auto it = AMap.find(AID);
    return it == AMap.end() ? nullptr : it->second;
  }

  // Walks the list by position and looks it up again before every call: a handler may
  // subscribe (the list grows and moves) or notify again while the walk is under way.
  static void Dispatch(TProcLists& AMap, const TKey& AID) {
    for (std::size_t i = 0;; ++i) {
      TProc proc;
      {
        const auto it = AMap.find(AID);
        if (it == AMap.end() || i >= it->second.size()) return;
        proc = it->second[i];
      }
      if (proc && *proc) (*proc)();
    }
  }

  std::any FValue;
  TProcLists FNotifyList;
  TProcLists FNotifyBeforeList;
  TFuncs FExcuteList;
  TFuncs FExcuteBeforeList;
};
