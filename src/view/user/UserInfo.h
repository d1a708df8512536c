#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmUserInfo.h"

namespace Ui {
class TvUserInfo;
}

// The user information panel beside the user list: the current user's facts and meters, empty
// while no user is current.
class TvUserInfo : public Tv<TvmUserInfo> {
  Q_OBJECT

 public:
  explicit TvUserInfo(QWidget* AParent = nullptr);
  ~TvUserInfo() override;

  void Load();
  void Clear();

 private:
  std::unique_ptr<Ui::TvUserInfo> ui;
};
