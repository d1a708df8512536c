#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// Shows a Boolean as one of two pictures, with an optional caption centred over it: the validity
// marks beside the fields of a dialog, or a picture toggle. A click gives the dialog it sits in
// its modal result (when not 0, the dialog ends with it) and, only when clicks are enabled, flips
// the value and emits Click. Takes no focus.
class TgImgEnable : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool value READ Value WRITE SetValue)
  Q_PROPERTY(bool autoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(QPixmap imgTrue READ ImgTrue WRITE SetImgTrue)
  Q_PROPERTY(QPixmap imgFalse READ ImgFalse WRITE SetImgFalse)
  Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int modalResult READ ModalResult WRITE SetModalResult)
  Q_PROPERTY(bool clickEanbled READ ClickEanbled WRITE SetClickEanbled)

 public:
  explicit TgImgEnable(QWidget* AParent = nullptr);

  bool Value() const { return FValue; }
  // Repaints also when the value does not change; emits nothing.
  void SetValue(bool AValue);
  bool AutoSize() const { return FAutoSize; }
  // On: the control takes the size of the picture it shows.
  void SetAutoSize(bool AValue);
  const QPixmap& ImgTrue() const { return FImgTrue; }
  void SetImgTrue(const QPixmap& AValue);
  const QPixmap& ImgFalse() const { return FImgFalse; }
  void SetImgFalse(const QPixmap& AValue);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue);
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int AValue) { FModalResult = AValue; }
  bool ClickEanbled() const { return FClickEanbled; }
  void SetClickEanbled(bool AValue) { FClickEanbled = AValue; }

  QSize sizeHint() const override;

 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void Clicked();
  void AdjustFormSize();

  bool FValue = false;
  bool FAutoSize = false;
  QPixmap FImgTrue;
  QPixmap FImgFalse;
  QString FCaption;
  int FModalResult = 0;
  bool FClickEanbled = false;
};
