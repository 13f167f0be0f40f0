#include "support/AssociateExt.h"
#include "support/DesktopEntry.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Contents);
}

// A private XDG tree for each test.
class AssociateExtTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString DesktopFile() const { return root.path() + "/data/applications/fmatFile.desktop"; }
    QString MimePackage() const { return root.path() + "/data/mime/packages/fmatFile.xml"; }
    QString MimeAppsList() const { return root.path() + "/config/mimeapps.list"; }
    QString DesktopValue(const char* Key) const
    {
        return DesktopEntryValue(ReadFile(DesktopFile()), "Desktop Entry", Key);
    }

    QTemporaryDir root;
    TEnvironmentScope data {"XDG_DATA_HOME", root.path().toUtf8() + "/data"};
    TEnvironmentScope config {"XDG_CONFIG_HOME", root.path().toUtf8() + "/config"};
};

TEST_F(AssociateExtTest, RegistersOnlyWhenTheRegistrationDoesNotNameTheExecutable)
{
    struct Step
    {
        QString ExePath;
        bool Writes;
    };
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
        EXPECT_EQ(GetRegisteredIconPath(".fmat", true), step.ExePath);
        EXPECT_EQ(DesktopValue("Icon"), step.ExePath);
        EXPECT_EQ(DesktopValue("Exec"), '"' + step.ExePath + "\" %f");
    }
}

TEST_F(AssociateExtTest, WritesTheMimeTypeDesktopEntryAndDefaultApplication)
{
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
    EXPECT_EQ(GetRegisteredIconPath("fmat", true), "/opt/q/icon.png");
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "/opt/q/icon.png");

    const QString list = ReadFile(MimeAppsList());
    EXPECT_EQ(DesktopEntryValue(list, "Default Applications", "application/x-fmat"), "fmatFile.desktop;");
    EXPECT_EQ(DesktopEntryValue(list, "Default Applications", "text/plain"), "editor.desktop;");
    EXPECT_EQ(DesktopEntryValue(list, "Added Associations", "image/png"), "viewer.desktop;");
    EXPECT_EQ(list.count("application/x-fmat"), 1);
}

TEST_F(AssociateExtTest, ExecQuotesThePathSoItStaysOneArgument)
{
    struct Case
    {
        QString ExePath;
        QString ExecInFile; // as it stands in the file
    };
    const std::vector<Case> cases = {
        {"/opt/Quilo Viewer/quiloviewer", "\"/opt/Quilo Viewer/quiloviewer\" %f"},
        {"/opt/a\"b/q", "\"/opt/a\\\\\"b/q\" %f"},
        {"/opt/$HOME/`x`/q", "\"/opt/\\\\$HOME/\\\\`x\\\\`/q\" %f"},
        {"/opt/back\\slash/q", "\"/opt/back\\\\\\\\slash/q\" %f"},
        {"/opt/100%/q", "\"/opt/100%%/q\" %f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ExePath.toStdString());
        RegisterFileType(".fmat", "Quilo Viewer File", c.ExePath, c.ExePath, true);
        EXPECT_EQ(DesktopValue("Exec"), c.ExecInFile);
        EXPECT_EQ(GetRegisteredIconPath(".fmat", true), c.ExePath);
    }
}

TEST_F(AssociateExtTest, IconPathRoundTripsThroughTheEntry)
{
    const QString paths[] = {"/opt/x/q", " /lead/space", "/tail/space ", "/new\nline", "/tab\t/back\\slash"};
    for (const QString& path : paths) {
        RegisterFileType(".fmat", "T", path, "/opt/q", true);
        EXPECT_EQ(GetRegisteredIconPath(".fmat", true), path);
    }
}

TEST_F(AssociateExtTest, MissingEntryOrKeyGivesAnEmptyPath)
{
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "");
    WriteFile(DesktopFile(), "[Desktop Entry]\nType=Application\n[Other]\nIcon=/not/this\n");
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "");
}

TEST_F(AssociateExtTest, FolderThatCannotBeCreatedEndsQuietly)
{
    WriteFile(root.path() + "/data/applications", "a file where the folder should be");
    EXPECT_NO_THROW(RegisterFileType(".fmat", "T", "/opt/q", "/opt/q", true));
    EXPECT_TRUE(QFileInfo::exists(MimePackage()));
    EXPECT_FALSE(QFileInfo::exists(MimeAppsList()));
    EXPECT_EQ(GetRegisteredIconPath(".fmat", true), "");
}

TEST_F(AssociateExtTest, FileThatCannotBeWrittenRaises)
{
    QDir().mkpath(DesktopFile());
    EXPECT_THROW(RegisterFileType(".fmat", "T", "/opt/q", "/opt/q", true), std::runtime_error);
}

} // namespace
