#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCategoryAxis>
#include <QDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "ProcessObjects.h"
#include "ProgramForms.h"
#include "Startup.h"
#include "device/DeviceTestSupport.h"
#include "device/FakeSocket.h"
#include "device/serial/CP210xComportSocket.h"
#include "model/ModelTestSupport.h"
#include "platform/TermSignal.h"
#include "view/ViewTestSupport.h"
#include "view/framework/Fonts.h"
#include "view/glucose/AnalyserGrid.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/UserGlucose.h"
#include "view/main/Main.h"
#include "view/user/UserListForm.h"
#include "viewmodel/VmUserInfo.h"

namespace {

using tk_test::TMessageBoxScript;

// What the login prompt showed, and how it was answered.
struct TPromptSeen {
  bool Shown = false;
  QString Caption;
  QString Label;
  bool Masked = false;
};

// The program's view models over a device facade on fake devices and transports.
class MainWindowTest : public tk_test::TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    auto factory = std::make_unique<TFakeSocketFactory>();
    Factory = factory.get();
    ServiceClassList().Add(
        std::make_unique<TDeviceSocket>(std::move(factory), FakeDiscovery(Devices)));
    ViewModelsCreate([this](const QString& AUrl) {
      Opened << AUrl;
      return true;
    });
  }
  void TearDown() override {
    Forms.reset();
    ViewModelsFree();
    ServiceClassList().Remove<TDeviceSocket>();
    TViewFixture::TearDown();
  }

  void SetPassword(const QString& APassword) {
    FDB->Option().SetPassword(APassword);
    FDB->Option().SetPasswordUse(1);
  }

  // The program's forms, the window shown at AWidth, and its first showing run to its end.
  TvMain& Show(int AWidth = 1106, int AHeight = 723) {
    Forms = std::make_unique<TProgramForms>();
    Window = &Forms->Main();
    Window->resize(AWidth, AHeight);
    Window->show();
    QCoreApplication::sendPostedEvents();
    return *Window;
  }

  // Runs AWork inside the login prompt's loop, once the prompt is open.
  static void WhenPromptOpen(std::function<void(QInputDialog&)> AWork) {
    QTimer::singleShot(0, [AWork] {
      if (auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
        AWork(*prompt);
      else
        WhenPromptOpen(AWork);
    });
  }
  // Answers the login prompt: AText with OK, or Cancel without a text.
  static void AnswerPrompt(TPromptSeen& ASeen, std::optional<QString> AText) {
    WhenPromptOpen([&ASeen, AText](QInputDialog& APrompt) {
      ASeen.Shown = true;
      ASeen.Caption = APrompt.windowTitle();
      ASeen.Label = APrompt.labelText();
      auto* entry = APrompt.findChild<QLineEdit*>();
      ASeen.Masked = entry && entry->echoMode() == QLineEdit::Password && entry->text().isEmpty();
      if (!AText) return APrompt.reject();
      entry->setText(*AText);
      APrompt.accept();
    });
  }

  template <typename W>
  W& Child(const char* AName) const {
    W* widget = Window->findChild<W*>(QLatin1String(AName));
    if (!widget) throw Exception(QStringLiteral("%1 is missing").arg(AName));
    return *widget;
  }
  bool UserListDocked() const {
    const QWidget& list = TvForm::GetFormsFromClass<TvUserListForm>().Widget();
    return list.parentWidget() == &Child<QWidget>("PanelPage") && list.isVisible();
  }

  TLogCapture Log;
  std::shared_ptr<TFakeDevices> Devices = std::make_shared<TFakeDevices>();
  TFakeSocketFactory* Factory = nullptr;
  std::unique_ptr<TProgramForms> Forms;
  TvMain* Window = nullptr;
  QStringList Opened;
};

// A meter cable lies attached from the start: only a login that passes connects it, a wrong
// password is told before the program ends (Cancel ends it quietly), and the typed password leaves
// no trace in the log nor in any widget. An empty entry is compared like any other text.
TEST_F(MainWindowTest, OnlyAPassingLoginConnectsTheMeterAndDocksTheUserList) {
  struct TCase {
    const char* Name;
    bool PasswordUse;
    const char* Stored;
    std::optional<QString> Typed;
    bool Passes;
  };
  const TCase cases[] = {
      {"no password set", false, "Kivra-pa55", std::nullopt, true},
      {"right password", true, "Kivra-pa55", QStringLiteral("Kivra-pa55"), true},
      {"wrong letter case", true, "Kivra-pa55", QStringLiteral("kivra-pa55"), false},
      {"empty entry", true, "Kivra-pa55", QString(), false},
      {"empty entry, empty password", true, "", QString(), true},
      {"entry, empty password", true, "", QStringLiteral("Zq7-entry"), false},
      {"cancelled", true, "Kivra-pa55", std::nullopt, false},
  };
  TUser ann;
  ann.SetFirstName(QStringLiteral("Ann"));
  FDB->UserUpdate(ann);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Devices->Plug(FakeBridge());
    SetPassword(QString::fromLatin1(c.Stored));
    FDB->Option().SetPasswordUse(c.PasswordUse ? 1 : 0);
    TPromptSeen seen;
    // Without a password nothing may be asked: an open prompt would wait for ever.
    if (c.PasswordUse) AnswerPrompt(seen, c.Typed);
    const TMessageBoxScript boxes;
    TvMain& window = Show();

    const bool refused = c.Typed && !c.Passes;
    ASSERT_EQ(boxes.Asked().size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(boxes.Asked()[0].Text, "Incorrect password. The program will now close.");
      EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
    }
    EXPECT_EQ(seen.Shown, c.PasswordUse);
    if (c.PasswordUse) {
      EXPECT_EQ(seen.Caption, "Login to Velto Kivra");
      EXPECT_EQ(seen.Label, "Password:");
      EXPECT_TRUE(seen.Masked);
    }
    // Connected once, and only after the login.
    const auto cable = Factory->Comport.lock();
    EXPECT_EQ(cable ? cable->Connects : 0, c.Passes ? 1 : 0);
    EXPECT_EQ(UserListDocked(), c.Passes);
    const QWidget& list = TvForm::GetFormsFromClass<TvUserListForm>().Widget();
    EXPECT_EQ(list.findChild<QAbstractItemView*>(QStringLiteral("Grid"))->model()->rowCount(),
              c.Passes ? 1 : 0);
    EXPECT_EQ(window.isVisible(), c.Passes);
    if (c.Typed && !c.Typed->isEmpty()) {
      EXPECT_FALSE(Log.Contains(*c.Typed));
      for (const QWidget* widget : QApplication::allWidgets())
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
          EXPECT_NE(edit->text(), *c.Typed);
        }
    }
  }
}

// The word on a wrong password comes in the program's language.
TEST_F(MainWindowTest, AWrongPasswordIsToldInTheProgramsLanguage) {
  LanguageSet(icSwedish);
  SetPassword(QStringLiteral("pa55"));
  TPromptSeen seen;
  AnswerPrompt(seen, QStringLiteral("fel"));
  const TMessageBoxScript boxes;
  const TvMain& window = Show();
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text, QString::fromUtf8("Fel lösenord. Programmet avslutas."));
  EXPECT_FALSE(window.isVisible());
}

// Without a display nobody answers the prompt: the end signal closes it and nothing connects.
TEST_F(MainWindowTest, TheEndSignalEndsTheLoginPrompt) {
  Devices->Plug(FakeBridge());
  SetPassword(QStringLiteral("pa55"));
  const TTermSignal endSignal(EndOnSignal);
  bool raised = false;
  WhenPromptOpen([&raised](QInputDialog&) {
    raised = true;
    std::raise(SIGTERM);
  });
  TvMain& window = Show();
  EXPECT_TRUE(raised);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(Factory->Comport.lock());
  EXPECT_FALSE(UserListDocked());
  // The signal asked the main loop to end before it ran: let it take that request here, so the
  // dialogs of later tests in this process run as usual.
  QTimer quitLater;
  quitLater.setSingleShot(true);
  QObject::connect(&quitLater, &QTimer::timeout, qApp, &QCoreApplication::quit);
  quitLater.start(0);
  QCoreApplication::exec();
}

// A user's readings take the page area; the user list, when asked for, takes it back.
TEST_F(MainWindowTest, ReadingsAndTheUserListTakeThePageAreaInTurn) {
  TUser ann;
  ann.SetFirstName(QStringLiteral("Ann"));
  FDB->UserUpdate(ann);
  Show();
  const QWidget& readings = TvForm::GetFormsFromClass<TvUserGlucose>().Widget();
  EXPECT_TRUE(UserListDocked());
  EXPECT_FALSE(readings.isVisible());

  Router().Notify(QLatin1String(RouterKey::enUserSelect), ann.ID());
  EXPECT_EQ(readings.parentWidget(), &Child<QWidget>("PanelPage"));
  EXPECT_TRUE(readings.isVisible());
  EXPECT_FALSE(UserListDocked());

  Router().Notify(QLatin1String(RouterKey::enUserListFormOpen));
  EXPECT_TRUE(UserListDocked());
  EXPECT_FALSE(readings.isVisible());
}

// Without a mouse: Tab leads from the top panel's buttons through the docked user list, its grid
// included, to the bottom panel's buttons, and Enter on a row of the grid chooses that user.
TEST_F(MainWindowTest, TheKeyboardReachesTheUserListBetweenThePanelsAndEnterChoosesAUser) {
  TUser ann;
  ann.SetFirstName(QStringLiteral("Ann"));
  FDB->UserUpdate(ann);
  TvMain& window = Show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget& first = Child<QWidget>("ButtonSetting");
  first.setFocus();
  QStringList visited;
  for (QWidget* focus = &first; focus && visited.size() < 50;) {
    visited << focus->objectName();
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    if (focus == &first) break;
  }
  const auto at = [&visited](const char* AName) { return visited.indexOf(QLatin1String(AName)); };
  EXPECT_GE(at("ButtonAbout"), 0) << visited.join(' ').toStdString();
  EXPECT_LT(at("ButtonAbout"), at("EditSearch")) << visited.join(' ').toStdString();
  EXPECT_LT(at("EditSearch"), at("Grid")) << visited.join(' ').toStdString();
  EXPECT_LT(at("Grid"), at("ButtonQelHome")) << visited.join(' ').toStdString();

  QWidget& grid = Child<QWidget>("Grid");
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(GenericClassList().Get<TvmUserInfo>().FirstName(), "Ann");
}

// At the window's own size the analysis grid scrolls; its first four rows (the meal slots and the
// total) stay in view when it is scrolled to its end, with the last weekday under them.
TEST_F(MainWindowTest, TheAnalysisKeepsItsFirstFourRowsInViewScrolledToItsEnd) {
  TUser ann;
  ann.SetFirstName(QStringLiteral("Ann"));
  tk_test::ReadingsAdd(ann, {{"2020-06-01 08:00:00.000", 120, 16},
                             {"2020-06-02 12:00:00.000", 150, 32},
                             {"2020-06-03 18:00:00.000", 60, 0}});
  FDB->UserUpdate(ann);
  Show();
  Window->resize(1106, 723);
  Router().Notify(QLatin1String(RouterKey::enUserSelect), ann.ID());
  const QList<TAnalyserGrid*> grids = Window->findChildren<TAnalyserGrid*>();
  ASSERT_EQ(grids.size(), 1);
  TAnalyserGrid& grid = *grids.front();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.model()->rowCount() == 11; }, 60000));
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(grid.isVisible());
  EXPECT_EQ(Window->size(), QSize(1106, 723));

  // Under the fixed rows the grid itself draws nothing: no one would see it.
  struct TRowsDrawn : QStyledItemDelegate {
    std::set<int> Rows;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override {
      const_cast<TRowsDrawn*>(this)->Rows.insert(AIndex.row());
    }
  } drawn;
  QAbstractItemDelegate* const delegate = grid.itemDelegate();
  grid.setItemDelegate(&drawn);
  grid.viewport()->grab();
  grid.setItemDelegate(delegate);
  ASSERT_FALSE(drawn.Rows.empty());
  EXPECT_EQ(*drawn.Rows.begin(), 4);

  QScrollBar& bar = *grid.verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0) << "the grid fits: nothing scrolls";
  bar.setValue(bar.maximum());
  QTableView& fixed = grid.FixedView();
  ASSERT_EQ(grid.FixedRows(), 4);
  // The fixed rows stand whole in the view over the top of the grid, and on top of it; the last
  // row stands whole in the grid below them.
  for (const int row : {0, 1, 2, 3, 10}) {
    SCOPED_TRACE(row);
    const QModelIndex cell = grid.model()->index(row, 0);
    const QRect at = row < 4 ? fixed.visualRect(cell) : grid.visualRect(cell);
    QWidget& port = row < 4 ? *fixed.viewport() : *grid.viewport();
    EXPECT_TRUE(port.rect().contains(at)) << at.top();
    EXPECT_EQ(Window->childAt(port.mapTo(Window, at.center())), &port);
  }
  EXPECT_EQ(fixed.geometry().top(), grid.viewport()->geometry().top());
  EXPECT_EQ(fixed.height(), 4 * grid.rowHeight(0));
}

TEST_F(MainWindowTest, TheSerialPanelFollowsTheCable) {
  TvMain& window = Show();
  const QWidget& panel = Child<QWidget>("PanelCP210x");
  EXPECT_FALSE(panel.isVisible());
  Devices->Plug(FakeBridge());
  EXPECT_TRUE(panel.isVisible());
  ASSERT_TRUE(Factory->Comport.lock());
  EXPECT_TRUE(Factory->Comport.lock()->GetListen());
  Devices->Unplug(FakeBridge().SysPath);
  EXPECT_FALSE(panel.isVisible());
  // The reader is no cable.
  Devices->Plug(FakeReader());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(window.isVisible());
}

// A user outside the group dialout sees why the cable does nothing, once each time it comes.
TEST_F(MainWindowTest, ACableWhosePortDoesNotOpenIsShownOncePerArrival) {
  const TMessageBoxScript boxes;
  Factory->ComportConnectFails = [](const TStringList& AInfos) {
    throw EComPort(QStringLiteral("The serial port \"%1\" could not be opened: Permission denied")
                       .arg(AInfos.GetString("Comport")));
  };
  Show();
  Devices->Plug(FakeBridge("/dev/ttyUSB1"));
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(boxes.Asked().size(), 1U);
  EXPECT_EQ(boxes.Asked()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(boxes.Asked()[0].Text,
            "The serial port \"/dev/ttyUSB1\" could not be opened: Permission denied");
  Devices->Unplug(FakeBridge("/dev/ttyUSB1").SysPath);
  Devices->Plug(FakeBridge("/dev/ttyUSB1"));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(boxes.Asked().size(), 2U);
}

// The video page is out of reach in Chinese; Italian has its own bottom picture.
TEST_F(MainWindowTest, TheLanguageSetsTheVideoButtonAndTheBottomPicture) {
  TvMain& window = Show();
  const QWidget& home = Child<QWidget>("ButtonQelHome");
  const QWidget& video = Child<QWidget>("ButtonQelYoutube");
  const QWidget& italian = Child<QWidget>("rightBottomImg_ita");
  const QWidget& other = Child<QWidget>("rightBottomImg_eng");
  for (const int language :
       {icChinese, icEnglish, icItalian, icKorean, icChinese, icSwedish, icFinnish}) {
    SCOPED_TRACE(language);
    LanguageSet(language);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(video.isVisible(), language != icChinese);
    if (video.isVisible()) {
      EXPECT_EQ(video.x(), home.x() + home.width() + 1);
    }
    EXPECT_EQ(italian.isVisible(), language == icItalian);
    EXPECT_EQ(other.isVisible(), language != icItalian);
  }
  EXPECT_EQ(Child<QToolButton>("ButtonSetting").text(), QStringLiteral("Asetukset"));
  EXPECT_TRUE(window.isVisible());
}

// Every widget of the program's windows by its place (object names, or class and position), with
// the family it writes in and whether it writes bold; the chart's axes, which are no widgets, too.
using TFontPicture = std::map<std::string, std::pair<std::string, bool>>;

void FontPictureTake(const QWidget& AWidget, const std::string& APlace, TFontPicture& APicture) {
  const auto entry = [](const QFont& AFont) {
    return std::make_pair(QFontInfo(AFont).family().toStdString(), AFont.bold());
  };
  APicture[APlace] = entry(AWidget.font());
  if (const auto* chart = qobject_cast<const TvGlucoseChart*>(&AWidget)) {
    APicture[APlace + "/TimeAxis"] = entry(chart->TimeAxis().labelsFont());
    APicture[APlace + "/ValueAxis"] = entry(chart->ValueAxis().labelsFont());
  }
  const QList<QWidget*> children = AWidget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i < children.size(); ++i) {
    const QString name = children[i]->objectName().isEmpty()
                             ? QLatin1String(children[i]->metaObject()->className())
                             : children[i]->objectName();
    FontPictureTake(*children[i], APlace + "/" + name.toStdString() + "#" + std::to_string(i),
                    APicture);
  }
}

TFontPicture FontPicture() {
  TFontPicture picture;
  // A window with a parent (a dialog, a combo box's list) is taken as a child of its parent.
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (!window->parentWidget())
      FontPictureTake(*window, window->metaObject()->className(), picture);
  return picture;
}

// Widgets with a style sheet of their own or of a parent (the serial panel, the page's bars, the
// logbook, the analysis, the navigator's counters) took no new font from a language switch.
TEST_F(MainWindowTest, ALanguageSwitchGivesEveryWidgetTheFontOfAStartInThatLanguage) {
  const QFont original = QApplication::font();
  const TLanguageFont languageFont;
  TUser ann;
  ann.SetFirstName(QStringLiteral("Ann"));
  FDB->UserUpdate(ann);
  // The window with the serial panel and a user's page shown, so every sheet has been applied.
  const auto showAll = [&] {
    Show();
    Devices->Plug(FakeBridge());
    Router().Notify(QLatin1String(RouterKey::enUserSelect), ann.ID());
    QCoreApplication::sendPostedEvents();
  };
  const auto closeAll = [&] {
    Devices->Unplug(FakeBridge().SysPath);
    Forms.reset();
  };
  struct TCase {
    int From;
    int To;
  };
  for (const TCase c : {TCase{icKorean, icSwedish}, TCase{icEnglish, icItalian},
                        TCase{icItalian, icChinese}, TCase{icChinese, icKorean}}) {
    SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To);
    LanguageSet(c.To);
    showAll();
    const TFontPicture started = FontPicture();
    closeAll();

    LanguageSet(c.From);
    showAll();
    LanguageSet(c.To);
    QCoreApplication::sendPostedEvents();
    const TFontPicture switched = FontPicture();
    EXPECT_TRUE(Child<QLabel>("PanelCP210xNoti").font().bold());
    closeAll();

    const std::string family = QFontInfo(QFont(Ti18n::FontName())).family().toStdString();
    EXPECT_EQ(switched.size(), started.size());
    for (const auto& [place, font] : switched) {
      EXPECT_EQ(font.first, family) << place;
      const auto start = started.find(place);
      if (start == started.end()) {
        ADD_FAILURE() << place << " is not there at a start";
      } else {
        EXPECT_EQ(font, start->second) << place;
      }
    }
  }
  QApplication::setFont(original);
}

TEST_F(MainWindowTest, AWindowWiderThanThePrimaryScreenTakesItsWidthLessTen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_LT(screen.width(), 1106) << "the offscreen screen is narrower than the window";
  TvMain& window = Show();
  EXPECT_EQ(window.width(), screen.width() - 10);
  EXPECT_EQ(window.height(), 723);

  TearDown();
  SetUp();
  Show(screen.width() - 100, 650);
  EXPECT_EQ(Window->width(), screen.width() - 100);
  EXPECT_EQ(Window->height(), 650);
}

TEST_F(MainWindowTest, ButtonsOpenTheirDialogsAndPages) {
  Show();
  QStringList dialogs;
  for (const char* button : {"ButtonSetting", "ButtonAbout", "ButtonCp210xTimeSync"}) {
    // Each of these runs its dialog modally: note which one came up and cancel it.
    QTimer::singleShot(0, [&dialogs] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialogs << QLatin1String(dialog->metaObject()->className());
        dialog->reject();
      }
    });
    Child<QToolButton>(button).click();
  }
  EXPECT_EQ(dialogs, (QStringList{"TvPreferencesDlg", "TvAboutDlg", "TvDeviceWriteDateDlg"}));
  for (const char* button : {"ButtonQelHome", "ButtonQelYoutube"})
    Child<QToolButton>(button).click();
  EXPECT_EQ(Opened, (QStringList{QelHomepageAddress, QelYoutubeAddress}));
}

}  // namespace
