#pragma once

#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

#include "foundation/Exceptions.h"
#include "foundation/Services.h"
#include "view/framework/FormTranslator.h"

class TvForm;

// The view dictionary: the live form of each form class, by class name. It refers to forms without
// owning them; a form leaves it when it is destroyed, so a lookup never hands out a dead form.
class TvForms {
 public:
  // Registers AForm under AName, replacing the form registered under that name before.
  void Add(const QString& AName, TvForm& AForm);
  // Drops every entry that names AForm (an entry a newer form replaced stays).
  void Remove(const TvForm& AForm);
  TvForm* Find(const QString& AName) const;
  int Count() const { return static_cast<int>(FForms.size()); }

 private:
  QHash<QString, TvForm*> FForms;
};

// The program creates the dictionary after the router and registries and before the view models,
// and frees it after them. vForms() raises when it does not exist.
void vFormsCreate();
void vFormsFree();
TvForms& vForms();

// What every window, page and dialog of the program shares: registration in vForms, one tab order
// by position, its translator, docking into another form. A mix-in of the form's widget class:
// derive from Tv<T> or TvDlg<T>, not from this class.
//
// Creation has two phases, as base constructors run before setupUi made the widgets:
//   TvUserInfo::TvUserInfo(QWidget* AParent) : Tv(AParent) {
//     ui.setupUi(this);
//     Translator().OnTranslate = [this] { /* texts set in code, Translator().Literal() */ };
//     Init();  // registers, orders the tabs, translates, follows the language
//     Getvm().SetOnUserAssigned(...);  // what the form's create handler does
//   }
class TvForm {
 public:
  explicit TvForm(QWidget& AWidget);
  virtual ~TvForm();
  TvForm(const TvForm&) = delete;
  TvForm& operator=(const TvForm&) = delete;

  QWidget& Widget() const { return FWidget; }
  // The form's translator: its section of "i18n.dat" is the form's class name; a named label,
  // button, group box, action, edit hint or tool tip whose key "<objectName>.<property>" (e.g.
  // "ButtonAbout.text", "TvMain.windowTitle") the section has is translated.
  TFormTranslator& Translator() { return FTranslator; }

  // Called after PlaceOn docked this form.
  std::function<void()> FOnPlaceOn;

  // Docks AChild into ATarget: AChild fills ATarget, is shown and is in front of any page docked
  // there before; a form docked elsewhere moves. Its controls take their place in the tab order of
  // ATarget's window. Then AChild's FOnPlaceOn runs. ATarget is an empty container (it gets a
  // stacked layout) or already holds docked pages.
  static void PlaceOn(TvForm& AChild, QWidget& ATarget);
  // The first widget of the form, depth first in creation order, whose object name ends with AName
  // (case-sensitive); nullptr when none does.
  QWidget* FindTargetWinControl(const QString& AName) const;

  static bool ExistsForms(const QString& AvFormName);
  template <typename F>
  static bool ExistsForms() {
    return ExistsForms(QLatin1String(F::staticMetaObject.className()));
  }
  // The registered form of that class name; raises "Item not found" when there is none.
  static TvForm& GetFormsFormName(const QString& AName);
  template <typename F>
  static F& GetFormsFromClass() {
    return dynamic_cast<F&>(GetFormsFormName(QLatin1String(F::staticMetaObject.className())));
  }
  static int GetFormsCnt() { return vForms().Count(); }

 protected:
  // The second phase, called by the concrete form's constructor right after setupUi: registers the
  // form under its class name, assigns the tab order of all its widgets and starts its translator.
  void Init();

 private:
  QWidget& FWidget;
  TFormTranslator FTranslator;
};

// A form bound to its view model T (a registered singleton), on the widget class TBase (QWidget
// for windows and pages, QDialog for dialogs that Esc must not close). The concrete view carries
// Q_OBJECT; moc does not read this template.
template <typename T, typename TBase = QWidget>
class Tv : public TBase, public TvForm {
  static_assert(std::is_base_of_v<QWidget, TBase>);

 public:
  explicit Tv(QWidget* AParent = nullptr) : TBase(AParent), TvForm(static_cast<QWidget&>(*this)) {}

  // The view model; raises "Genric Item %s not registered" when it is missing.
  T& Getvm() const { return GenericClassList().Get<T>(); }

 protected:
  // Only TvDlg<T> dialogs close on Esc: in any other dialog the key does nothing.
  virtual bool EscCloses() const { return false; }

  void keyPressEvent(QKeyEvent* AEvent) override {
    if constexpr (std::is_base_of_v<QDialog, TBase>) {
      if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier &&
          !EscCloses()) {
        AEvent->accept();
        return;
      }
    }
    TBase::keyPressEvent(AEvent);
  }
};

// A dialog bound to its view model that Esc closes as cancelled: exec() returns Rejected and
// finished(Rejected) is emitted. End-of-dialog work hangs on finished(), as accept() and reject()
// send no close event.
template <typename T>
class TvDlg : public Tv<T, QDialog> {
 public:
  explicit TvDlg(QWidget* AParent = nullptr) : Tv<T, QDialog>(AParent) {}

 protected:
  bool EscCloses() const override { return true; }
};
