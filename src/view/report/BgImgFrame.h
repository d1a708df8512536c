#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "view/framework/FormTranslator.h"

class TBgImgSentence;
class QAbstractButton;

namespace Ui {
class TfrBgImg;
}

// The editor of one composed header or footer picture: background picture or colour, and the
// sentence with its font, colour, styles and alignment, previewed as the report prints it.
class TfrBgImg : public QWidget {
  Q_OBJECT

 public:
  explicit TfrBgImg(QWidget* AParent = nullptr);
  ~TfrBgImg() override;

  // Edits ASentence (not owned) from now on.
  void Init(TBgImgSentence& ASentence);
  // Shows the composed picture fitted into the preview's width.
  void ImgBitmapAssign();
  // Sets every control from the sentence.
  void SentenceDisplayUiUpdate();
  // Takes the picture in AFile as the background; an unreadable or unknown picture is refused
  // with a message. True when it was taken.
  bool BgBitmapOpen(const QString& AFile);

  // Called by "Reset Default" before the controls are set again.
  std::function<void()> FOnResetDefualt;

  TFormTranslator& Translator() { return FTranslator; }

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void Connect();
  void ButtonBgBitmapOpenClick();
  void FontStylesClick();
  static void ColorSwatchShow(QAbstractButton& AButton, const QColor& AColor);

  std::unique_ptr<Ui::TfrBgImg> FUi;
  TFormTranslator FTranslator;
  TBgImgSentence* FSentence = nullptr;
};
