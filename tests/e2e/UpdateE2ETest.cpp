#include "FolderServer.h"
#include "ViewerProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString SignTool = QStringLiteral(QV_BIN_DIR "/sign-setup");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");
const QString Script = QStringLiteral(QV_SOURCE_DIR "/scripts/e2e-update.sh");
const QString Folder = QStringLiteral("quiloviewer/win/64/");

bool HasTools(std::initializer_list<const char*> Tools)
{
    for (const char* tool : Tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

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

TViewerRun RunUnderXvfb(const QStringList& ScriptArgs, const QProcessEnvironment& Env)
{
    return RunViewerProcess(QStandardPaths::findExecutable("xvfb-run"),
        QStringList {"-a", "-s", "-screen 0 1300x1100x24", Script} + ScriptArgs, Env, 180000);
}

QMap<QString, QString> Facts(const QString& Path)
{
    QMap<QString, QString> facts;
    QFile file(Path);
    if (file.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            facts[line.section('=', 0, 0)] = line.section('=', 1);
    return facts;
}

// The rectangle of "xdotool getwindowgeometry --shell" output.
QRect Geometry(const QString& Path)
{
    const QMap<QString, QString> values = Facts(Path);
    return {values.value("X").toInt(), values.value("Y").toInt(), values.value("WIDTH").toInt(),
        values.value("HEIGHT").toInt()};
}

int DarkPixels(const QImage& Image, const QRect& Area)
{
    int count = 0;
    const QRect inside = Area & Image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = Image.pixel(x, y);
            count += qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    return count;
}

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The README's release steps, one after the other, against a local server: make a key, sign the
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
    const TViewerRun keygen = RunViewerProcess(SignTool, {"keygen", secret}, tools, 60000);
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
    const TViewerRun sign = RunViewerProcess(SignTool, {"sign", secret, setup}, tools, 60000);
    ASSERT_EQ(sign.ExitCode, 0) << sign.Err.toStdString();
    const TViewerRun verify = RunViewerProcess(SignTool, {"verify", publicKey, setup}, tools, 60000);
    EXPECT_EQ(verify.Out, "valid\n");

    // The files in BASE/quiloviewer/win/64/, listed by the server's own directory listing.
    TFolderServer server;
    ASSERT_TRUE(server.Valid());
    server.AddFile(Folder + setupName, installer);
    server.AddFile(Folder + setupName + ".sig", ReadFile(setup + ".sig"));
    server.AddFile(Folder + "QuiloViewer_Notes.txt", "Faster charts.\n");
    server.AddFile(Folder + "QuiloViewer_Setup.0.9.exe", "an older release");

    // 2. and 4. The viewer pointed at the server offers the release.
    const QProcessEnvironment user = UserEnvironment(scratch, server.BaseURL(), publicKey);
    const TViewerRun check = RunViewerProcess(Viewer, {"--check-update"}, user, 60000);
    EXPECT_EQ(check.ExitCode, 0) << check.Err.toStdString();
    EXPECT_EQ(check.Out, "New version QuiloViewer_Setup.1.1.exe is available\nFaster charts.\n");

    // "Yes" in the window.
    const TViewerRun run = RunUnderXvfb({"install", Viewer, scratch.path()}, user);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    const QString target = scratch.filePath("setup/" + setupName);
    EXPECT_EQ(ReadFile(target), installer);
    EXPECT_EQ(QDir(scratch.filePath("setup")).entryList(QDir::Files), QStringList {setupName});
    EXPECT_EQ(Facts(scratch.filePath("after.txt")).value("viewer"), "running");
    const QImage shot(scratch.filePath("message.png"));
    ASSERT_FALSE(shot.isNull());
    const QRect message = Geometry(scratch.filePath("message-geometry.txt"));
    EXPECT_GT(message.width(), 200);
    EXPECT_GT(DarkPixels(shot, message), 300); // the message's text
}

// Four MiB of release notes on one line, with a study open: the offer still comes up, shows the
// start of the notes, and closes at once with Escape while the viewer goes on.
TEST(UpdateE2E, HugeOneLineNotesDoNotHoldTheWindow)
{
    if (!HasTools({"xvfb-run", "xdotool", "import", "python3"}))
        GTEST_SKIP() << "xvfb-run, xdotool, ImageMagick's import or python3 is not installed";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    TFolderServer server;
    ASSERT_TRUE(server.Valid());
    server.AddFile(Folder + "QuiloViewer_Setup.1.1.exe", "setup");
    server.AddFile(Folder + "QuiloViewer_Notes.txt", QByteArray((4 << 20) - 1, 'w'));
    const TViewerRun run = RunUnderXvfb(
        {"offer", Viewer, scratch.path(), Demo}, UserEnvironment(scratch, server.BaseURL(), ""));
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();

    const QRect form = Geometry(scratch.filePath("form-geometry.txt"));
    const QImage shot(scratch.filePath("offer.png"));
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.rect().contains(form));
    // The notes box (from y = 144 in the offer) is full of the notes' letters.
    const QRect notes(form.x() + 12, form.y() + 150, form.width() - 40, form.height() - 160);
    EXPECT_GT(DarkPixels(shot, notes), 2000);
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
    TFolderServer server;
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
    const TViewerRun run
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
    EXPECT_GT(DarkPixels(shot, QRect(form.x() + 8, form.y() + 65, 237, 25)), 60);
}

} // namespace
