/*
 * Checks the desktop hand-offs against stub helpers placed on PATH, which record the arguments
 * they get and exit with a set code. The hand-offs covered are mailing a file, opening an address
 * or a file, and showing a file in the file manager. The file manager tests run a private session
 * bus, with a stub service registered only while one test needs it. Unique file names, the
 * documents folder and the version string are checked on temporary folders and environment.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "platform/ShellUtils.h"
#include "support/DesktopStubs.h"
#include "support/ScopedEnv.h"

namespace {

using namespace tk_test;

// The desktop's helpers as stubs on the PATH, and an empty folder to put there instead.
class DesktopStubsTest : public ::testing::Test {
 protected:
  DesktopStubsTest() { QDir().mkpath(Empty()); }

  QString Empty() const { return FRoot.filePath("empty"); }

  QTemporaryDir FRoot;
  // Members initialise in declaration order, so FRoot exists before the stubs go into its bin
  // folder, and the stubs exist before PATH is pointed at them.
  TDesktopStubs FStubs{FRoot.filePath("bin")};
  TScopedEnv FPath{"PATH", QFile::encodeName(FStubs.Folder())};
};

// Quotes, $HOME, a semicolon, backticks, a newline and a leading dash must all reach xdg-email as
// separate, unchanged arguments. The attachment must still exist afterwards.
TEST_F(DesktopStubsTest, MailHandsOverSubjectBodyAndAttachmentUnchangedAndKeepsTheFile) {
  QDir().mkpath(FRoot.filePath("my reports"));
  const QString attachment = FRoot.filePath("my reports/-Velto \"Kivra\" 'report'.pdf");
  QFile file(attachment);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString subject = "Velto \"Kivra\" 'Export' $HOME; rm -rf /";
  const QString body = "Sent from\nVelto Kivra `date` \\ \"quoted\"";

  EXPECT_TRUE(MailClientExists());
  EXPECT_TRUE(MailWithAttachment(subject, body, attachment));

  EXPECT_EQ(FStubs.Arguments("xdg-email"),
            QStringList({"--utf8", "--subject", subject, "--body", body, "--attach", attachment}));
  EXPECT_TRUE(QFile::exists(attachment));
}

// A missing attachment fails before xdg-email starts; with only the empty folder on PATH, no mail
// client is found.
TEST_F(DesktopStubsTest, MailFailsWithoutTheMailClientOrTheFile) {
  const QString attachment = FRoot.filePath("report.pdf");
  EXPECT_FALSE(MailWithAttachment("s", "b", attachment));
  EXPECT_FALSE(FStubs.Started("xdg-email"));

  QFile file(attachment);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const TScopedEnv noMailClient("PATH", QFile::encodeName(Empty()));
  EXPECT_FALSE(MailClientExists());
  EXPECT_FALSE(MailWithAttachment("s", "b", attachment));
}

// Only exit code 0 counts as handed over. Forget clears the stub's record each round, so Started
// proves a fresh run each time, and the file is kept whatever the answer.
TEST_F(DesktopStubsTest, TheMailHandOffsAnswerDecides) {
  const QString attachment = FRoot.filePath("report.pdf");
  QFile file(attachment);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // 3: xdg-email found no way to open a mail.
  for (const auto& [code, handedOver] : {std::pair{0, true}, {3, false}, {1, false}}) {
    FStubs.ExitWith("xdg-email", code);
    FStubs.Forget("xdg-email");
    EXPECT_EQ(MailWithAttachment("s", "b", attachment), handedOver) << code;
    EXPECT_TRUE(FStubs.Started("xdg-email")) << "answered only once it ended";
    EXPECT_TRUE(QFile::exists(attachment));
  }
  EXPECT_EQ(MailNotStartedText(attachment),
            "The mail client could not be started. The file was kept as \"" + attachment + "\".");
}

// The address goes over as given. The relative file name is made absolute against the current
// folder, so its leading dash is no longer first. The folder is restored before the checks, so a
// failing check leaves it unchanged.
TEST_F(DesktopStubsTest, ShellOpenPassesAnAddressAsItIsAndAFileAsAnAbsolutePath) {
  const QString address = "https://example.org/a b?q='x\"y'&r=1";
  EXPECT_TRUE(ShellOpen(address));
  EXPECT_EQ(FStubs.Arguments("xdg-open"), QStringList{address});

  FStubs.Forget("xdg-open");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(FRoot.path()));
  const bool opened = ShellOpen("-Velto Kivra 'report'.pdf");
  QDir::setCurrent(previous);
  EXPECT_TRUE(opened);
  EXPECT_EQ(FStubs.Arguments("xdg-open"), QStringList{FRoot.filePath("-Velto Kivra 'report'.pdf")});
}

TEST_F(DesktopStubsTest, ShellOpenFailsWithoutTheOpener) {
  const TScopedEnv noOpener("PATH", QFile::encodeName(Empty()));
  EXPECT_FALSE(ShellOpen("https://example.org"));
}

// Stands for the desktop's file manager on a private session bus.
class TFileManagerStub : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList Shown;

 public slots:
  // Keeps the URIs of the last call; the second argument is ignored.
  void ShowItems(const QStringList& AUris, const QString&) { Shown = AUris; }
};

// Runs a session bus of its own, so that no real file manager is ever asked.
class FileManagerTest : public DesktopStubsTest {
 protected:
  // Starts a private bus daemon and points DBUS_SESSION_BUS_ADDRESS at the first address it
  // prints, before anything connects, so sessionBus() reaches this bus. The daemon lives for the
  // whole suite.
  static void SetUpTestSuite() {
    Bus = std::make_unique<QProcess>();
    Bus->start(TK_DBUS_DAEMON, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(Bus->waitForReadyRead());
    qputenv("DBUS_SESSION_BUS_ADDRESS", Bus->readLine().trimmed());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  }
  static void TearDownTestSuite() {
    Bus->kill();
    Bus->waitForFinished();
    Bus.reset();
  }

  QString File() const { return FRoot.filePath("my reports/Velto Kivra #1 'x'.pdf"); }

  static inline std::unique_ptr<QProcess> Bus;
};

// The stub holds the well-known name only for the call and is unregistered before the checks, so
// the next test finds no file manager. The file must arrive as one file URI, and xdg-open must
// never start.
TEST_F(FileManagerTest, TheFileManagerShowsTheFile) {
  TFileManagerStub fileManager;
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &fileManager,
                                 QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));

  const bool shown = ExplorerSelect(File());
  bus.unregisterService("org.freedesktop.FileManager1");
  bus.unregisterObject("/org/freedesktop/FileManager1");

  EXPECT_TRUE(shown);
  ASSERT_EQ(fileManager.Shown.size(), 1);
  EXPECT_EQ(QUrl(fileManager.Shown[0]).toLocalFile(), File());
  EXPECT_FALSE(FStubs.Started("xdg-open"));
}

// With no file manager service on the bus, the folder holding the file is opened instead.
TEST_F(FileManagerTest, WithoutAFileManagerTheFolderOpens) {
  EXPECT_TRUE(ExplorerSelect(File()));
  EXPECT_EQ(FStubs.Arguments("xdg-open"), QStringList{FRoot.filePath("my reports")});
}

// A taken name gets the first free " (n)", counting from 2, before its extension. A name without
// an extension, or whose only dot comes first like ".xls", gets it at the end. A trailing
// delimiter on the folder is not doubled.
TEST(UniqueFileNameTest, AFreeNameAsItIsElseTheFirstFreeNumberedVariant) {
  QTemporaryDir folder;
  const auto touch = [&](const QString& AName) {
    QFile file(folder.filePath(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  EXPECT_EQ(UniqueFileName(folder.path(), "Velto Kivra.pdf"), folder.filePath("Velto Kivra.pdf"));
  EXPECT_EQ(UniqueFileName(folder.path() + "/", "Velto Kivra.pdf"),
            folder.filePath("Velto Kivra.pdf"));

  touch("Velto Kivra.pdf");
  EXPECT_EQ(UniqueFileName(folder.path(), "Velto Kivra.pdf"),
            folder.filePath("Velto Kivra (2).pdf"));
  touch("Velto Kivra (2).pdf");
  EXPECT_EQ(UniqueFileName(folder.path(), "Velto Kivra.pdf"),
            folder.filePath("Velto Kivra (3).pdf"));

  touch("VELTOKIVRA");
  EXPECT_EQ(UniqueFileName(folder.path(), "VELTOKIVRA"), folder.filePath("VELTOKIVRA (2)"));
  touch(".xls");
  EXPECT_EQ(UniqueFileName(folder.path(), ".xls"), folder.filePath(".xls (2)"));

  // A dangling link counts as taken: writing to it would create its target.
  ASSERT_TRUE(QFile::link(folder.filePath("elsewhere.jpg"), folder.filePath("VeltoKivra.jpg")));
  EXPECT_EQ(UniqueFileName(folder.path(), "VeltoKivra.jpg"), folder.filePath("VeltoKivra (2).jpg"));
}

// 251 letters plus ".pdf" make 255 characters, so " (2)" would make the name too long, and the
// call must throw rather than return the taken name.
TEST(UniqueFileNameTest, NoFreeNameIsAnErrorNeverTheTakenName) {
  QTemporaryDir folder;
  // The longest name a folder takes: no numbered variant of it fits.
  const QString name = QString(251, QLatin1Char('k')) + ".pdf";
  QFile file(folder.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_THROW(UniqueFileName(folder.path(), name), ENoUniqueFileName);
}

// HOME and XDG_CONFIG_HOME point into a temporary folder, so both kinds must answer its Documents
// folder with "/" appended, and that folder must exist.
TEST(SpecialFolderTest, BothAreTheUsersDocumentsWithATrailingDelimiterAndExist) {
  QTemporaryDir home;
  const TScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
  const TScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
  for (const TSpecialFolder kind :
       {TSpecialFolder::sfPersonal, TSpecialFolder::sfCommonDocuments}) {
    const QString folder = GetSpecialFolder(kind);
    EXPECT_EQ(folder, home.filePath("Documents") + "/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
  }
}

TEST(VersionTest, TheProgramsVersionAsTheBuildSetIt) {
  EXPECT_EQ(GetFileVersionStr(), "1.4.2.60");
}

}  // namespace

#include "ShellUtilsTest.moc"
