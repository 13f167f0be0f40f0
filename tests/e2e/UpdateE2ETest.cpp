#include "tests/LocalServers.h"
#include "tests/e2e/RunProcess.h"
#include "tests/e2e/ScreenFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString SignTool = QStringLiteral(QV_BIN_DIR "/sign-setup");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");
const QString Script = QStringLiteral(QV_SOURCE_DIR "/scripts/e2e-update.sh");
const QString Folder = QStringLiteral("quiloviewer/win/64/");

// The user's folders inside Scratch and the update server at Url; no display.
QProcessEnvironment UserEnvironment(const QTemporaryDir& Scratch, const QString& Url, const QString& Key)
{
    QProcessEnvironment env = HeadlessEnvironment();
    for (const char* name : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR"})
        env.insert(name, Scratch.path());
    env.insert("XDG_CONFIG_HOME", Scratch.filePath("config"));
    env.insert("XDG_DATA_HOME", Scratch.filePath("data"));
    env.insert("QUILOVIEWER_UPDATE_URL", Url);
    env.insert("QUILOVIEWER_UPDATE_KEY", Key);
    env.remove("XDG_CURRENT_DESKTOP");
    env.remove("BROWSER");
    return env;
}

TProcessResult RunUnderXvfb(const QStringList& ScriptArgs, const QProcessEnvironment& Env)
{
    return RunProcess(QStandardPaths::findExecutable("xvfb-run"),
        QStringList {"-a", "-s", "-screen 0 1300x1100x24", Script} + ScriptArgs, Env, 180000);
}

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The release steps of docs/RELEASING.md, one after the other, against a local server: make a key, sign the
// installer, put the files in the listing folder, point the viewer at the server, see the offer on
// the command line, then press "Yes" in the real window: the installer is downloaded and verified.
// Nothing on this machine opens an installer, so the viewer says where it is and keeps running.
TEST(UpdateE2E, AReleaseMadeAsTheGuideSaysIsOfferedAndVerified)
{
    if (!HasTools({"xvfb-run", "xdotool", "import", "python3", "xdg-open"}))
        GTEST_SKIP() << "xvfb-run, xdotool, ImageMagick's import, python3 or xdg-open is not installed";
    QTemporaryDir work;
    QTemporaryDir scratch;
    ASSERT_TRUE(work.isValid() && scratch.isValid());
    const QProcessEnvironment tools = HeadlessEnvironment();

    // 1. A signing key.
    const QString secret = work.filePath("release.key");
    const TProcessResult keygen = RunProcess(SignTool, {"keygen", secret}, tools, 60000);
    ASSERT_EQ(keygen.ExitCode, 0) << keygen.Err.toStdString();
    const QString publicKey = QString::fromLatin1(keygen.Out).trimmed();

    // 3. The installer signed under its name and checked as the viewer will.
    const QString setupName = "QuiloViewer_Setup.1.1.exe";
    const QByteArray installer(300000, 'i');
    const QString setup = work.filePath(setupName);
    {
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(installer);
    }
    const TProcessResult sign = RunProcess(SignTool, {"sign", secret, setup}, tools, 60000);
    ASSERT_EQ(sign.ExitCode, 0) << sign.Err.toStdString();
    const TProcessResult verify = RunProcess(SignTool, {"verify", publicKey, setup}, tools, 60000);
    EXPECT_EQ(verify.Out, "valid\n");

    // The files in BASE/quiloviewer/win/64/, listed by the server's own directory listing.
    TListingServer server;
    ASSERT_TRUE(server.Valid());
    server.AddFile(Folder + setupName, installer);
    server.AddFile(Folder + setupName + ".sig", ReadFile(setup + ".sig"));
    server.AddFile(Folder + "QuiloViewer_Notes.txt", "Faster charts.\n");
    server.AddFile(Folder + "QuiloViewer_Setup.0.9.exe", "an older release");

    // 2. and 4. The viewer pointed at the server offers the release.
    const QProcessEnvironment user = UserEnvironment(scratch, server.BaseURL(), publicKey);
    const TProcessResult check = RunProcess(Viewer, {"--check-update"}, user, 60000);
    EXPECT_EQ(check.ExitCode, 0) << check.Err.toStdString();
    EXPECT_EQ(check.Out, "New version QuiloViewer_Setup.1.1.exe is available\nFaster charts.\n");

    // "Yes" in the window.
    const TProcessResult run = RunUnderXvfb({"install", Viewer, scratch.path()}, user);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    const QString target = scratch.filePath("setup/" + setupName);
    EXPECT_EQ(ReadFile(target), installer);
    EXPECT_EQ(QDir(scratch.filePath("setup")).entryList(QDir::Files), QStringList {setupName});
    EXPECT_EQ(Facts(scratch.filePath("after.txt")).value("viewer"), "running");
    const QImage shot(scratch.filePath("message.png"));
    ASSERT_FALSE(shot.isNull());
    const QRect message = Geometry(scratch.filePath("message-geometry.txt"));
    EXPECT_GT(message.width(), 200);
    EXPECT_GT(CountPixels(shot, message, [&](int x, int y) { return Dark(shot.pixel(x, y)); }),
        300); // the message's text
}

// The verified installer goes to the desktop's real opener. In a private XDG_DATA_HOME a test type
// claims ".exe" over the system's type and a desktop entry for it runs a program that records its argument;
// xdg-open (through gio, as on a GNOME desktop) starts it on the installer, and the viewer ends so
// that the installer can replace it.
TEST(UpdateE2E, TheVerifiedInstallerIsHandedToTheDesktopsOpener)
{
    if (!HasTools({"xvfb-run", "xdotool", "python3", "xdg-open", "gio", "update-mime-database"}))
        GTEST_SKIP() << "xvfb-run, xdotool, python3, xdg-open, gio or update-mime-database is not installed";
    QTemporaryDir work;
    QTemporaryDir keys; // the key stays out of the folder that holds what is published
    QTemporaryDir scratch;
    ASSERT_TRUE(work.isValid() && keys.isValid() && scratch.isValid());
    const QString setupName = "QuiloViewer_Setup.1.1.exe";
    const QString setup = work.filePath(setupName);
    {
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'i'));
    }
    const TProcessResult keygen = RunProcess(SignTool, {"keygen", keys.filePath("release.key")});
    ASSERT_EQ(keygen.ExitCode, 0) << keygen.Err.toStdString();
    ASSERT_EQ(RunProcess(SignTool, {"sign", keys.filePath("release.key"), setup}).ExitCode, 0);
    TListingServer server;
    REQUIRE_LISTING_SERVER(server);
    server.AddFile(Folder + setupName, ReadFile(setup));
    server.AddFile(Folder + setupName + ".sig", ReadFile(setup + ".sig"));

    const QString data = scratch.filePath("data");
    const QString recorder = scratch.filePath("record-open");
    const QString record = scratch.filePath("opened.txt");
    const std::vector<std::pair<QString, QByteArray>> files = {
        {data + "/mime/packages/quiloviewer-test.xml",
            "<?xml version=\"1.0\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-quiloviewer-test-setup\">\n"
            "    <comment>Installer in a test</comment>\n"
            "    <glob pattern=\"*.exe\" weight=\"80\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n"},
        {data + "/applications/record-open.desktop",
            "[Desktop Entry]\nType=Application\nName=Record open\nNoDisplay=true\nExec=" + recorder.toUtf8()
                + " %f\nMimeType=application/x-quiloviewer-test-setup;\n"},
        {scratch.filePath("config/mimeapps.list"),
            "[Default Applications]\napplication/x-quiloviewer-test-setup=record-open.desktop\n"},
        {recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >" + record.toUtf8() + "\n"},
    };
    for (const auto& [path, text] : files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QFile::setPermissions(recorder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(RunProcess("update-mime-database", {data + "/mime"}).ExitCode, 0);

    QProcessEnvironment user
        = UserEnvironment(scratch, server.BaseURL(), QString::fromLatin1(keygen.Out).trimmed());
    user.insert("XDG_CURRENT_DESKTOP", "GNOME");
    user.insert("XDG_DATA_DIRS", "/usr/share");
    const TProcessResult run = RunUnderXvfb({"handoff", Viewer, scratch.path()}, user);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    EXPECT_EQ(Facts(scratch.filePath("after.txt")).value("status"), "0");
    const QString target = scratch.filePath("setup/" + setupName);
    EXPECT_EQ(ReadFile(target), ReadFile(setup));
    // The opener's program may still be writing when the viewer has gone. It is handed the verified
    // file in the download's private folder, not the copy in ~/setup that others could reach.
    for (int wait = 0; wait < 100 && !QFile::exists(record); ++wait)
        QThread::msleep(100);
    const QString opened = QString::fromUtf8(ReadFile(record)).trimmed();
    EXPECT_TRUE(opened.startsWith(scratch.path())) << opened.toStdString();
    EXPECT_NE(opened, target);
    EXPECT_TRUE(opened.endsWith("/" + setupName)) << opened.toStdString();
    EXPECT_EQ(ReadFile(opened), ReadFile(setup));
}

// Four MiB of release notes on one line, with a study open: the offer still comes up, shows the
// start of the notes, and closes at once with Escape while the viewer goes on.
TEST(UpdateE2E, HugeOneLineNotesDoNotHoldTheWindow)
{
    if (!HasTools({"xvfb-run", "xdotool", "import", "python3"}))
        GTEST_SKIP() << "xvfb-run, xdotool, ImageMagick's import or python3 is not installed";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    TListingServer server;
    ASSERT_TRUE(server.Valid());
    server.AddFile(Folder + "QuiloViewer_Setup.1.1.exe", "setup");
    server.AddFile(Folder + "QuiloViewer_Notes.txt", QByteArray((4 << 20) - 1, 'w'));
    const TProcessResult run = RunUnderXvfb(
        {"offer", Viewer, scratch.path(), Demo}, UserEnvironment(scratch, server.BaseURL(), ""));
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();

    const QRect form = Geometry(scratch.filePath("form-geometry.txt"));
    const QImage shot(scratch.filePath("offer.png"));
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.rect().contains(form));
    // The notes box (from y = 144 in the offer) is full of the notes' letters.
    const QRect notes(form.x() + 12, form.y() + 150, form.width() - 40, form.height() - 160);
    EXPECT_GT(CountPixels(shot, notes, [&](int x, int y) { return Dark(shot.pixel(x, y)); }), 2000);
    const QMap<QString, QString> after = Facts(scratch.filePath("after.txt"));
    EXPECT_EQ(after.value("closed"), "yes");
    EXPECT_EQ(after.value("viewer"), "running");
}

// A listing whose newest name carries line separators and a bidi control, and notes full of them:
// that name is never offered, the older good one is, with the notes laid out plainly, and a mouse
// click on "No" in the real window closes the offer while the viewer goes on.
TEST(UpdateE2E, NoIsClickableWhateverTheServerSends)
{
    if (!HasTools({"xvfb-run", "xdotool", "import", "python3"}))
        GTEST_SKIP() << "xvfb-run, xdotool, ImageMagick's import or python3 is not installed";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    TListingServer server;
    ASSERT_TRUE(server.Valid());
    const QString separator(QChar(0x2028));
    const QString hostile = "QuiloViewer_Setup.2.0.e" + separator + "Click No to lose your data" + separator
        + QChar(0x202E) + "xe";
    server.AddFile(Folder + "QuiloViewer_Setup.1.1.exe", "setup");
    server.AddFile(Folder + "index.html",
        "<a href=\"" + hostile.toUtf8()
            + "\">new</a> <a href=\"QuiloViewer_Setup.1.1.exe\">old</a> "
              "<a href=\"QuiloViewer_Notes.txt\">notes</a>");
    QByteArray notes;
    for (int line = 0; line < 40; ++line)
        notes += "Line " + QByteArray::number(line) + separator.toUtf8() + QString(QChar(0x202E)).toUtf8()
            + "fdp.exe\n";
    server.AddFile(Folder + "QuiloViewer_Notes.txt", notes);
    const TProcessResult run
        = RunUnderXvfb({"no", Viewer, scratch.path()}, UserEnvironment(scratch, server.BaseURL(), ""));
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    const QMap<QString, QString> after = Facts(scratch.filePath("after.txt"));
    EXPECT_EQ(after.value("closed"), "yes");
    EXPECT_EQ(after.value("viewer"), "running");
    const QRect form = Geometry(scratch.filePath("form-geometry.txt"));
    EXPECT_LT(form.width(), 1300);
    const QImage shot(scratch.filePath("offer.png"));
    ASSERT_FALSE(shot.isNull());
    // The buttons' row shows the three buttons' labels and nothing over them.
    const QRect buttons(form.x() + 8, form.y() + 65, 237, 25);
    EXPECT_GT(CountPixels(shot, buttons, [&](int x, int y) { return Dark(shot.pixel(x, y)); }), 60);
}

} // namespace
