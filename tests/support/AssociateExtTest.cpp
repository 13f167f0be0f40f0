/*
 * Tests file-type registration with the desktop through XDG files and the readers that find it
 * again. Registration writes a shared-mime-info package, a desktop entry and a default in
 * mimeapps.list. The readers return the registered program and icon and decide which registration
 * wins. The fixture points every XDG variable into a temporary tree and unsets
 * XDG_CURRENT_DESKTOP. Its TEnvironmentScope members put the caller's values back when each test
 * ends. Tests that need other trees, such as the desktop-order cases, make their own scopes inside
 * the loop.
 */
#include "support/AssociateExt.h"
#include "support/DesktopEntry.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ReadFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WriteFile(const QString& Path, const QByteArray& Contents)
{
    // Creates the parent folders first, so files can be placed anywhere in the tree.
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Contents);
}

// A private XDG tree for each test: the user's folders below data/ and config/, the system's below
// sys/ and etc/.
class AssociateExtTest : public testing::Test
{
protected:
    // Every path helper below depends on the temporary root existing.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // A desktop entry of the system's registration that opens the type with Exe.
    void WriteSystemEntry(const QString& Id, const QString& Exe)
    {
        // The entry lists the test type with Exe followed by %f, as an installed package's entry
        // would.
        WriteFile(root.path() + "/sys/applications/" + Id,
            ("[Desktop Entry]\nType=Application\nName=Q\nExec=" + Exe + " %f\nMimeType=application/x-fmat;\n")
                .toUtf8());
    }
    void WriteSystemIcon()
    {
        // Places the icon in the system's hicolor theme, so user registrations can use it instead
        // of copying their own.
        WriteFile(root.path() + "/sys/icons/hicolor/scalable/apps/quiloviewer.svg", "<svg/>");
    }
    QString UserIcon(const QString& File) const { return root.path() + "/data/icons/hicolor/" + File; }

    QString DesktopFile() const { return root.path() + "/data/applications/fmatFile.desktop"; }
    QString MimePackage() const { return root.path() + "/data/mime/packages/fmatFile.xml"; }
    QString MimeAppsList() const { return root.path() + "/config/mimeapps.list"; }
    // Reads Key from the "Desktop Entry" group of the user's entry. It gives an empty string when
    // the file is missing.
    QString DesktopValue(const char* Key) const
    {
        return DesktopEntryValue(ReadFile(DesktopFile()), "Desktop Entry", Key);
    }

    // Declared before the scopes. Members are built in declaration order, so root.path() is valid
    // when the scopes read it. They are destroyed in reverse, so the variables are restored before
    // the folder goes.
    QTemporaryDir root;
    TEnvironmentScope data {"XDG_DATA_HOME", root.path().toUtf8() + "/data"};
    TEnvironmentScope config {"XDG_CONFIG_HOME", root.path().toUtf8() + "/config"};
    TEnvironmentScope dataDirs {"XDG_DATA_DIRS", root.path().toUtf8() + "/sys"};
    TEnvironmentScope configDirs {"XDG_CONFIG_DIRS", root.path().toUtf8() + "/etc"};
    // Unset so that no desktop-specific mimeapps list affects the result, whatever desktop the
    // tests run under.
    TEnvironmentScope desktop {"XDG_CURRENT_DESKTOP", TEnvironmentScope::Unset {}};
};

TEST_F(AssociateExtTest, RegistersOnlyWhenTheRegistrationDoesNotNameTheExecutable)
{
    struct Step
    {
        QString ExePath;
        bool Writes;
    };
    // Writes happen only when the registered Exec differs from the running path. A change in
    // letter case alone counts as a difference.
    const std::vector<Step> steps = {
        {"/opt/quilo/quiloviewer", true}, // first start
        {"/opt/quilo/quiloviewer", false}, // second start
        {"/usr/local/bin/quiloviewer", true}, // moved
        {"/usr/local/bin/QuiloViewer", true}, // differs in letter case only
        {"/usr/local/bin/QuiloViewer", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ExePath.toStdString());
        // A registration that writes recreates the package; one that does not leaves it missing.
        QFile::remove(MimePackage());
        EXPECT_EQ(RegisterFileTypeWhenNeeded(step.ExePath), step.Writes);
        EXPECT_EQ(QFileInfo::exists(MimePackage()), step.Writes);
        // The icon is registered by its theme name, not by a file path.
        EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "quiloviewer");
        // The path is written in double quotes and followed by the file field code.
        EXPECT_EQ(DesktopValue("Exec"), '"' + step.ExePath + "\" %f");
        EXPECT_EQ(GetRegisteredExePath(".fmat"), step.ExePath);
    }
    // No icon theme of the system has the icon, so every size of it sits beside the user's entry.
    for (const char* file :
        {"scalable/apps/quiloviewer.svg", "16x16/apps/quiloviewer.png", "256x256/apps/quiloviewer.png"})
        EXPECT_TRUE(QFileInfo(UserIcon(file)).size() > 100) << file;
    // The 48 pixel icon really is 48 by 48, not a scaled copy of another size.
    EXPECT_EQ(QImage(UserIcon("48x48/apps/quiloviewer.png")).size(), QSize(48, 48));
}

TEST_F(AssociateExtTest, SystemRegistrationOfTheRunningProgramWritesNothingForTheUser)
{
    WriteSystemEntry("quiloviewer.desktop", "/usr/bin/quiloviewer");
    WriteSystemIcon();
    // The system entry already names this program, so registration writes nothing, not even the
    // user's data or config folders.
    EXPECT_FALSE(RegisterFileTypeWhenNeeded("/usr/bin/quiloviewer"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/data"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/config"));

    // Another copy of the program takes the type over for this user, with the system's icon.
    EXPECT_TRUE(RegisterFileTypeWhenNeeded("/home/u/build/quiloviewer"));
    EXPECT_EQ(GetRegisteredExePath("fmat"), "/home/u/build/quiloviewer");
    // The system theme has the icon, so none is copied into the user's tree.
    EXPECT_FALSE(QFileInfo::exists(UserIcon("scalable/apps/quiloviewer.svg")));
    EXPECT_FALSE(RegisterFileTypeWhenNeeded("/home/u/build/quiloviewer"));

    // The user's choice outranks the system's entry, so the installed program claims it back.
    EXPECT_TRUE(RegisterFileTypeWhenNeeded("/usr/bin/quiloviewer"));
    EXPECT_FALSE(RegisterFileTypeWhenNeeded("/usr/bin/quiloviewer"));
}

// Which registration the desktop uses: the files of each case, the program it starts.
TEST_F(AssociateExtTest, RegisteredProgramFollowsTheDesktopsOrder)
{
    struct Case
    {
        const char* Name;
        std::vector<std::pair<QString, QByteArray>> Files; // below the temporary root
        const char* Desktop; // XDG_CURRENT_DESKTOP, or nullptr
        QString Exe;
    };
    const QByteArray q
        = "[Desktop Entry]\nType=Application\nName=Q\nExec=/usr/bin/q %f\nMimeType=application/x-fmat;\n";
    const QByteArray other
        = "[Desktop Entry]\nType=Application\nName=O\nExec=other %U\nMimeType=text/plain;\n";
    const QByteArray user = "[Desktop Entry]\nType=Application\nName=U\nExec=\"/home/u/my q\" %f\n";
    // Cases and their results: with only a listing, the listing's program is used. A user default
    // beats the listing, and so does a system default. Default ids with no entry file fall back to
    // the listing; here neither gone.desktop nor u.desktop exists. A user entry marked Hidden
    // hides the system entry of the same id. A desktop named in XDG_CURRENT_DESKTOP puts its own
    // list ahead of mimeapps.list.
    const std::vector<Case> cases = {
        {"nothing registered", {}, nullptr, ""},
        {"an entry that lists the type", {{"sys/applications/q.desktop", q}}, nullptr, "/usr/bin/q"},
        {"the user's default",
            {{"sys/applications/q.desktop", q}, {"data/applications/u.desktop", user},
                {"config/mimeapps.list", "[Default Applications]\napplication/x-fmat=u.desktop;\n"}},
            nullptr, "/home/u/my q"},
        {"the system's default over a listing",
            {{"sys/applications/q.desktop", q}, {"sys/applications/o.desktop", other},
                {"etc/mimeapps.list", "[Default Applications]\napplication/x-fmat=o.desktop;\n"}},
            nullptr, "other"},
        {"a default whose entry is missing",
            {{"sys/applications/q.desktop", q},
                {"config/mimeapps.list",
                    "[Default Applications]\napplication/x-fmat=gone.desktop;u.desktop\n"}},
            nullptr, "/usr/bin/q"},
        {"the user hides the system's entry",
            {{"sys/applications/q.desktop", q},
                {"data/applications/q.desktop", "[Desktop Entry]\nHidden=true\n"}},
            nullptr, ""},
        {"the desktop's own list first",
            {{"sys/applications/q.desktop", q}, {"sys/applications/o.desktop", other},
                {"config/mimeapps.list", "[Default Applications]\napplication/x-fmat=q.desktop;\n"},
                {"config/gnome-mimeapps.list", "[Default Applications]\napplication/x-fmat=o.desktop;\n"}},
            "X-Test:GNOME", "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh tree, and its scopes shadow the fixture's. They are undone when
        // the iteration ends.
        QTemporaryDir tree;
        TEnvironmentScope data {"XDG_DATA_HOME", tree.path().toUtf8() + "/data"};
        TEnvironmentScope config {"XDG_CONFIG_HOME", tree.path().toUtf8() + "/config"};
        TEnvironmentScope dataDirs {"XDG_DATA_DIRS", tree.path().toUtf8() + "/sys"};
        TEnvironmentScope configDirs {"XDG_CONFIG_DIRS", tree.path().toUtf8() + "/etc"};
        // A null Desktop sets the variable to an empty value rather than removing it.
        TEnvironmentScope desktop {"XDG_CURRENT_DESKTOP", c.Desktop ? QByteArray(c.Desktop) : QByteArray()};
        for (const auto& [file, contents] : c.Files)
            WriteFile(tree.path() + '/' + file, contents);
        EXPECT_EQ(GetRegisteredExePath(".fmat"), c.Exe);
    }
}

TEST_F(AssociateExtTest, WritesTheMimeTypeDesktopEntryAndDefaultApplication)
{
    // An existing list with another program as the test type's default and unrelated groups.
    // Registration must replace that one default and keep the rest.
    WriteFile(MimeAppsList(),
        "[Default Applications]\ntext/plain=editor.desktop;\napplication/x-fmat=other.desktop;\n"
        "\n[Added Associations]\nimage/png=viewer.desktop;\n");
    RegisterFileType("fmat", "Quilo Viewer File", "/opt/q/icon.png", "/opt/q/quiloviewer", true);

    const QString package = ReadFile(MimePackage());
    EXPECT_TRUE(package.contains("<mime-type type=\"application/x-fmat\">"));
    EXPECT_TRUE(package.contains("<comment>Quilo Viewer File</comment>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.fmat\"/>"));
    EXPECT_EQ(DesktopValue("MimeType"), "application/x-fmat;");
    EXPECT_EQ(DesktopValue("Type"), "Application");
    // The extension is accepted with or without its leading dot.
    EXPECT_EQ(GetRegisteredIconPath("fmat", true), "/opt/q/icon.png");
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "/opt/q/icon.png");

    const QString list = ReadFile(MimeAppsList());
    EXPECT_EQ(DesktopEntryValue(list, "Default Applications", "application/x-fmat"), "fmatFile.desktop;");
    EXPECT_EQ(DesktopEntryValue(list, "Default Applications", "text/plain"), "editor.desktop;");
    EXPECT_EQ(DesktopEntryValue(list, "Added Associations", "image/png"), "viewer.desktop;");
    // The old other.desktop line was replaced, not left next to the new one.
    EXPECT_EQ(list.count("application/x-fmat"), 1);
}

TEST_F(AssociateExtTest, ExecQuotesThePathSoItStaysOneArgument)
{
    struct Case
    {
        QString ExePath;
        QString ExecInFile; // as it stands in the file
    };
    // Inside the quotes, a backslash is put before a quote, dollar, backtick or backslash, and
    // then every backslash is doubled for the desktop-entry value. One backslash therefore becomes
    // two, then four. A percent sign is doubled, and the reader undoes all of this.
    const std::vector<Case> cases = {
        {"/opt/Quilo Viewer/quiloviewer", "\"/opt/Quilo Viewer/quiloviewer\" %f"},
        {"/opt/a\"b/q", "\"/opt/a\\\\\"b/q\" %f"},
        {"/opt/$HOME/`x`/q", "\"/opt/\\\\$HOME/\\\\`x\\\\`/q\" %f"},
        {"/opt/back\\slash/q", "\"/opt/back\\\\\\\\slash/q\" %f"},
        {"/opt/100%/q", "\"/opt/100%%/q\" %f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ExePath.toStdString());
        // The path is also passed as the icon, so the icon has to survive the same characters.
        RegisterFileType(".fmat", "Quilo Viewer File", c.ExePath, c.ExePath, true);
        EXPECT_EQ(DesktopValue("Exec"), c.ExecInFile);
        EXPECT_EQ(GetRegisteredIconPath(".fmat", true), c.ExePath);
        EXPECT_EQ(GetRegisteredExePath(".fmat"), c.ExePath);
    }
    // Exec lines written by hand: the program is the first argument; broken quoting gives none.
    const std::vector<std::pair<QString, QString>> lines = {
        {"/usr/bin/quiloviewer %f", "/usr/bin/quiloviewer"},
        {"quiloviewer", "quiloviewer"},
        {"\"/opt/a b/q\" --x %F", "/opt/a b/q"},
        {"\"/opt/a b/q", ""},
        {"", ""},
    };
    // Quotes are removed from the first argument. Field codes and options after it are dropped,
    // and an unterminated quote or an empty line gives an empty program.
    for (const auto& [exec, program] : lines)
        EXPECT_EQ(ExecProgram(exec), program) << exec.toStdString();
}

TEST_F(AssociateExtTest, IconPathRoundTripsThroughTheEntry)
{
    // Leading and trailing blanks, a newline, a tab and a backslash all come back unchanged
    // through the Icon key.
    const QString paths[] = {"/opt/x/q", " /lead/space", "/tail/space ", "/new\nline", "/tab\t/back\\slash"};
    for (const QString& path : paths) {
        RegisterFileType(".fmat", "T", path, "/opt/q", true);
        EXPECT_EQ(GetRegisteredIconPath(".fmat", true), path);
    }
}

TEST_F(AssociateExtTest, MissingEntryOrKeyGivesAnEmptyPath)
{
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "");
    // An Icon key in a group other than "Desktop Entry" is not taken.
    WriteFile(DesktopFile(), "[Desktop Entry]\nType=Application\n[Other]\nIcon=/not/this\n");
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "");
}

TEST_F(AssociateExtTest, FolderThatCannotBeCreatedEndsQuietly)
{
    // A file stands where the applications folder should be. The package goes to another folder
    // and is still written, but no list is written and no icon can be read back.
    WriteFile(root.path() + "/data/applications", "a file where the folder should be");
    EXPECT_NO_THROW(RegisterFileType(".fmat", "T", "/opt/q", "/opt/q", true));
    EXPECT_TRUE(QFileInfo::exists(MimePackage()));
    EXPECT_FALSE(QFileInfo::exists(MimeAppsList()));
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "");
}

TEST_F(AssociateExtTest, FileThatCannotBeWrittenRaises)
{
    // A folder stands at the desktop file's own path. Unlike a folder that cannot be made, failing
    // to write the file raises.
    QDir().mkpath(DesktopFile());
    EXPECT_THROW(RegisterFileType(".fmat", "T", "/opt/q", "/opt/q", true), std::runtime_error);
}

} // namespace
