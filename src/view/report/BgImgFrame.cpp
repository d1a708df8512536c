/*
 * Edits one header or footer picture, a TBgImgSentence that the frame points to but does not own.
 * Connect wires each control to one setter on the sentence, and the sentence's OnChange redraws
 * the preview. SentenceDisplayUiUpdate copies the sentence back into the controls. Init must run
 * before the user can use any control, because the handlers use FSentence without checking it. The
 * destructor removes the OnChange callback, since the sentence can outlive the frame.
 */
#include "view/report/BgImgFrame.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalBlocker>

#include "model/BgImgSentence.h"
#include "model/BitmapHelper.h"
#include "ui_BgImgFrame.h"
#include "view/framework/MessageBox.h"
#include "view/report/BgImgPicture.h"

TfrBgImg::TfrBgImg(QWidget* AParent)
    : QWidget(AParent), FUi(std::make_unique<Ui::TfrBgImg>()), FTranslator(*this) {
  FUi->setupUi(this);
  // The font box lists every family from the font database, and the value text is limited to 255
  // characters.
  FUi->ComboBoxFontName->addItems(QFontDatabase::families());
  FUi->EditValue->setMaxLength(255);
  // Each style button is drawn in the style it switches on.
  QFont bold = FUi->ButtonFontBold->font();
  bold.setBold(true);
  FUi->ButtonFontBold->setFont(bold);
  QFont italic = FUi->ButtonFontItalic->font();
  italic.setItalic(true);
  FUi->ButtonFontItalic->setFont(italic);
  QFont underline = FUi->ButtonFontUnderLine->font();
  underline.setUnderline(true);
  FUi->ButtonFontUnderLine->setFont(underline);
  Connect();
  FTranslator.Start();
}

TfrBgImg::~TfrBgImg() {
  if (FSentence) FSentence->OnChange = nullptr;
}

void TfrBgImg::Connect() {
  // The group is parented to the frame. Button ids are the enum values, and the handler casts them
  // back.
  auto* horizontal = new QButtonGroup(this);
  horizontal->addButton(FUi->ButtonHorizontalLeft, static_cast<int>(THorizontalAlign::haLeft));
  horizontal->addButton(FUi->ButtonHorizontalCenter, static_cast<int>(THorizontalAlign::haCenter));
  horizontal->addButton(FUi->ButtonHorizontalRight, static_cast<int>(THorizontalAlign::haRight));
  connect(horizontal, &QButtonGroup::idClicked, this,
          [this](int AId) { FSentence->SetHorizontalAlign(static_cast<THorizontalAlign>(AId)); });
  auto* vertical = new QButtonGroup(this);
  vertical->addButton(FUi->ButtonVerticalTop, static_cast<int>(TVerticalAlign::vaTop));
  vertical->addButton(FUi->ButtonVerticalCenter, static_cast<int>(TVerticalAlign::vaCenter));
  vertical->addButton(FUi->ButtonVerticalBottom, static_cast<int>(TVerticalAlign::vaBottom));
  connect(vertical, &QButtonGroup::idClicked, this,
          [this](int AId) { FSentence->SetVerticalAlign(static_cast<TVerticalAlign>(AId)); });

  // The "tag" property of each radio holds its background kind; only the button that ends up
  // checked writes it.
  for (QRadioButton* radio : {FUi->RadioButtonImage, FUi->RadioButtonColor})
    connect(radio, &QRadioButton::clicked, this, [this, radio] {
      if (radio->isChecked())
        FSentence->SetBackgroundKind(static_cast<TBackgroundKind>(radio->property("tag").toInt()));
    });
  connect(FUi->ButtonBgBitmapOpen, &QPushButton::clicked, this,
          [this] { ButtonBgBitmapOpenClick(); });
  connect(FUi->PanelBGColor, &QToolButton::clicked, this, [this] {
    // getColor returns an invalid color on Cancel, and nothing changes.
    const QColor color = QColorDialog::getColor(QColorOf(FSentence->BgRgb()), this);
    if (!color.isValid()) return;
    FSentence->BgRgbAssign(TColorOf(color));
    ColorSwatchShow(*FUi->PanelBGColor, color);
  });
  connect(FUi->PanelFontColor, &QToolButton::clicked, this, [this] {
    const QColor color = QColorDialog::getColor(QColorOf(FSentence->GetFontColor()), this);
    if (!color.isValid()) return;
    FSentence->SetFontColor(TColorOf(color));
    ColorSwatchShow(*FUi->PanelFontColor, color);
  });
  connect(FUi->CheckBoxSentenceDisplay, &QCheckBox::clicked, this, [this](bool AChecked) {
    FSentence->SetDisplay(AChecked);
    SentenceDisplayUiUpdate();
  });
  connect(FUi->ComboBoxFontName, &QComboBox::activated, this,
          [this] { FSentence->SetFontName(FUi->ComboBoxFontName->currentText()); });
  // valueChanged also fires on setValue from code; SentenceDisplayUiUpdate blocks this box for
  // that reason.
  connect(FUi->EditFontSize, &QSpinBox::valueChanged, this,
          [this](int AValue) { FSentence->SetFontSize(AValue); });
  for (QToolButton* style : {FUi->ButtonFontBold, FUi->ButtonFontItalic, FUi->ButtonFontUnderLine})
    connect(style, &QToolButton::clicked, this, [this] { FontStylesClick(); });
  connect(FUi->EditValue, &QLineEdit::textEdited, this,
          [this](const QString& AText) { FSentence->SetValue(AText); });
  connect(FUi->ButtonResetDefault, &QPushButton::clicked, this, [this] {
    // After the reset, the controls are refreshed from the sentence.
    if (FOnResetDefualt) FOnResetDefualt();
    SentenceDisplayUiUpdate();
  });
}

void TfrBgImg::Init(TBgImgSentence& ASentence) {
  FSentence = &ASentence;
  // From here on, any change to the sentence redraws the preview, including changes made by the
  // reset callback.
  FSentence->OnChange = [this] { ImgBitmapAssign(); };
  ImgBitmapAssign();
  SentenceDisplayUiUpdate();
}

void TfrBgImg::ImgBitmapAssign() {
  // A resize can come before Init, when there is no sentence yet.
  if (!FSentence) return;
  const QImage fitted =
      BitmapFitTo(BgImgCompose(*FSentence), QSize(FUi->ImgBg->width(), FUi->ImgBg->width()));
  FUi->ImgBg->setFixedHeight(fitted.isNull() ? 1 : fitted.height());
  FUi->ImgBg->setPixmap(QPixmap::fromImage(fitted));
}

void TfrBgImg::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // The preview depends on the widget's width, so a resize redraws it.
  ImgBitmapAssign();
}

void TfrBgImg::SentenceDisplayUiUpdate() {
  const TBgImgSentence& s = *FSentence;
  // Setting the controls must not write back into the sentence.
  const QSignalBlocker size(FUi->EditFontSize);
  // Only the font size box needs blocking: the other controls report through clicked, activated or
  // textEdited, which Qt does not emit for changes made in code.
  FUi->RadioButtonImage->setChecked(s.GetBackgroundKind() == TBackgroundKind::bkImage);
  FUi->RadioButtonColor->setChecked(s.GetBackgroundKind() == TBackgroundKind::bkColor);
  ColorSwatchShow(*FUi->PanelBGColor, QColorOf(s.BgRgb()));
  // Without a name of its own the sentence draws in the default font: the box shows that one.
  FUi->ComboBoxFontName->setCurrentIndex(FUi->ComboBoxFontName->findText(
      QFontInfo(SentenceFont(s.Font())).family(), Qt::MatchFixedString));
  FUi->ButtonFontBold->setChecked(s.GetFontStyles().Bold);
  FUi->ButtonFontItalic->setChecked(s.GetFontStyles().Italic);
  FUi->ButtonFontUnderLine->setChecked(s.GetFontStyles().Underline);
  FUi->ButtonHorizontalLeft->setChecked(s.GetHorizontalAlign() == THorizontalAlign::haLeft);
  FUi->ButtonHorizontalCenter->setChecked(s.GetHorizontalAlign() == THorizontalAlign::haCenter);
  FUi->ButtonHorizontalRight->setChecked(s.GetHorizontalAlign() == THorizontalAlign::haRight);
  FUi->ButtonVerticalTop->setChecked(s.GetVerticalAlign() == TVerticalAlign::vaTop);
  FUi->ButtonVerticalCenter->setChecked(s.GetVerticalAlign() == TVerticalAlign::vaCenter);
  FUi->ButtonVerticalBottom->setChecked(s.GetVerticalAlign() == TVerticalAlign::vaBottom);
  FUi->EditFontSize->setValue(s.GetFontSize());
  ColorSwatchShow(*FUi->PanelFontColor, QColorOf(s.GetFontColor()));
  FUi->EditValue->setText(s.GetValue());
  // The default text appears as a hint only while the value is empty.
  FUi->EditValue->setPlaceholderText(s.GetValue().isEmpty() ? s.GetDefaultValue() : QString());
  FUi->CheckBoxSentenceDisplay->setChecked(s.GetDisplay());
  // The text controls are enabled only while the sentence is displayed.
  for (QWidget* control : std::initializer_list<QWidget*>{FUi->ToolBar, FUi->ComboBoxFontName,
                                                          FUi->EditFontSize, FUi->EditValue})
    control->setEnabled(s.GetDisplay());
}

void TfrBgImg::ButtonBgBitmapOpenClick() {
  // Filters are separated by ";;". Cancel gives an empty name, and then nothing happens.
  const QString file = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      FTranslator.Literal(QStringLiteral("All (*.png *.jpg *.jpeg *.bmp)")) + QStringLiteral(";;") +
          FTranslator.Literal(QStringLiteral("Portable Network Graphics (*.png)")) +
          QStringLiteral(";;") +
          FTranslator.Literal(QStringLiteral("JPEG Image File (*.jpg *.jpeg)")) +
          QStringLiteral(";;") + FTranslator.Literal(QStringLiteral("Bitmaps (*.bmp)")));
  if (!file.isEmpty()) BgBitmapOpen(file);
}

bool TfrBgImg::BgBitmapOpen(const QString& AFile) {
  QByteArray bytes;
  try {
    // A read failure leaves the bytes empty; the check below then treats them like a picture that
    // cannot be decoded.
    bytes = FileBytes(AFile);
  } catch (const EBitmapHelper&) {
  }
  // A picture is taken only when it can be shown: its bytes go into the report unchanged.
  if (BgPictureRead(bytes).isNull() || !FSentence->BgBmpAssign(bytes)) {
    ShowErrorMessage(FTranslator.Literal(QStringLiteral("The picture cannot be read:")) +
                     QLatin1Char('\n') + QFileInfo(AFile).fileName());
    return false;
  }
  return true;
}

void TfrBgImg::FontStylesClick() {
  // All three buttons are read, so one click writes the full set; any other fields of the styles
  // keep their stored values.
  TFontStyles styles = FSentence->GetFontStyles();
  styles.Bold = FUi->ButtonFontBold->isChecked();
  styles.Italic = FUi->ButtonFontItalic->isChecked();
  styles.Underline = FUi->ButtonFontUnderLine->isChecked();
  FSentence->SetFontStyles(styles);
}

void TfrBgImg::ColorSwatchShow(QAbstractButton& AButton, const QColor& AColor) {
  // The swatch is painted with a style sheet: the color's #rrggbb name as the background and a
  // grey border.
  AButton.setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid "
                                       "#808080; }")
                            .arg(AColor.name()));
}
