#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs on Qt's offscreen platform unless told otherwise, and with its home, its
// XDG folders and its temporary folder in a fresh folder of its own, so no test ever touches the
// real home of the user who runs it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    for (const char* folder : {"/config", "/data", "/tmp", "/runtime"})
        QDir().mkpath(home.path() + QLatin1String(folder));
    QFile::setPermissions(
        home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("TMPDIR", root + "/tmp");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");

    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
