#include "update/UpdateForm.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "platform/ShellOpen.h"
#include "update/HtmlTagScanner.h"
#include "update/ScanListing.h"
#include "update/ServerText.h"
#include "update/SetupSignature.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <stdexcept>

namespace {

const QString partSuffix = QStringLiteral(".part");
constexpr int designWidth = 565;
constexpr int designHeight = 291;
constexpr int progressMax = 1000;

QPushButton* MakeButton(QWidget* Parent, const QString& Text, int X)
{
    auto* button = new QPushButton(Text, Parent);
    button->setGeometry(X, 65, 75, 25);
    return button;
}

// Connects a button to a handler whose errors are shown by the general error display.
template<typename Handler> void OnClick(QPushButton* Button, Handler Action)
{
    QObject::connect(Button, &QPushButton::clicked, Button, [Action] {
        TApplication::RunShowingErrors([&] {
            Action();
            return true;
        });
    });
}

} // namespace

QString SetupFolder()
{
    QString folder = qEnvironmentVariable("HOME");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        throw std::runtime_error("Cannot find TEMP directory");
    return folder + QStringLiteral("/setup");
}

TUpdateForm::TUpdateForm(QWidget* Owner)
    : QDialog(Owner)
    , OnTerminate([] { QCoreApplication::quit(); })
{
    setWindowTitle(QStringLiteral("Update Form"));
    CreateControls();
    resize(designWidth, designHeight);
}

void TUpdateForm::CreateControls()
{
    NoBtn = MakeButton(this, QStringLiteral("No"), 89);
    CancelBtn = MakeButton(this, QStringLiteral("Cancel"), 170);
    CancelBtn->setEnabled(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(8, 96, 549, 17);
    ProgressBar1->setRange(0, progressMax);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // The labels show text from the server: never as markup.
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(8, 8);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    Label1->setFont(font);
    Label1->setWordWrap(false);
    YesBtn = MakeButton(this, QStringLiteral("Yes"), 8);
    Memo = new QPlainTextEdit(this);
    Memo->setGeometry(8, 144, 552, 142);
    Label2 = new QLabel(QStringLiteral("Release Notes"), this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->move(8, 120);
    Label2->adjustSize();

    setTabOrder(NoBtn, CancelBtn);
    setTabOrder(CancelBtn, YesBtn);
    setTabOrder(YesBtn, Memo);

    connect(NoBtn, &QPushButton::clicked, this, [this] { done(mrNo); });
    OnClick(CancelBtn, [this] { CancelBtnClick(); });
    OnClick(YesBtn, [this] { YesBtnClick(); });
}

bool TUpdateForm::Execute()
{
    CancelBtn->setEnabled(false);
    CancelDownload = false;
    exec();
    UpdateModule().SilentCheck = false;
    return true;
}

void TUpdateForm::FormShow()
{
    const TUpdateState& state = UpdateModule();
    if (!state.NotesURL.isEmpty())
        Memo->setPlainText(ShownReleaseNotes(state.NotesText));
}

void TUpdateForm::CancelBtnClick()
{
    CancelDownload = true;
}

void TUpdateForm::done(int Result)
{
    // Closing the dialog while the installer downloads stops the download.
    if (fDownloading)
        CancelDownload = true;
    QDialog::done(Result);
}

void TUpdateForm::YesBtnClick()
{
    TUpdateState& state = UpdateModule();
    if (state.UpdateRunning)
        return;
    state.UpdateRunning = true;

    // An installer that could not be checked is not worth fetching.
    const QString keyProblem = UpdateKeyProblem();
    if (!keyProblem.isEmpty()) {
        DialogService().ShowMessage(QStringLiteral("The update cannot be installed: ") + keyProblem);
        done(mrCancel);
        return;
    }

    THttpClient http;
    const QString folder = SetupFolder();
    const QString target = folder + '/' + state.SetupName;
    // The installer gets its name only once its signature has verified: a download that is stopped
    // or killed half-way never leaves a file under the installer's name.
    QFile file(target + partSuffix);
    if (!CreateSetupFile(folder, target, file)) {
        DialogService().ShowMessage(QStringLiteral("The Update is Already Running maybe..."));
        RemoveCreatedFolder();
        CancelDownload = true;
        done(mrCancel);
        Terminate();
        return;
    }
    switch (DownloadVerified(http, file)) {
    case TDownload::Cancelled:
        // The user has declined: nothing is left behind and nothing more is said.
        Discard(file);
        done(mrCancel);
        return;
    case TDownload::Unverified:
        // Only a file signed with the configured key is started; anything else is removed.
        Discard(file);
        DialogService().ShowMessage(QStringLiteral("The update could not be verified"));
        done(mrCancel);
        return;
    case TDownload::Verified:
        break;
    }
    GiveFinalName(file, target);
    if (!ShellOpen(target)) {
        DialogService().ShowMessage(
            QStringLiteral("No program could open the update. The verified installer is %1").arg(target));
        done(mrCancel);
        return;
    }
    Terminate();
}

QString TUpdateForm::UpdateKeyProblem()
{
    const QString key = ConfiguredUpdateKey();
    if (key.isEmpty())
        return QStringLiteral("no update key is configured");
    if (!IsUsablePublicKey(key))
        return QStringLiteral("the configured update key is not a valid key");
    return {};
}

bool TUpdateForm::CreateSetupFile(const QString& Folder, const QString& Target, QFile& File)
{
    fCreatedFolder.clear();
    if (!QFileInfo(Folder).isDir()) {
        if (!QDir().mkdir(Folder))
            return false;
        fCreatedFolder = Folder;
    }
    RemoveLeftoverDownloads(Folder);
    // An older file under the installer's name goes now: only what this download verifies will
    // stand under that name.
    QFile::remove(Target);
    if (File.exists())
        File.remove(); // a file that cannot be removed makes the creation below fail
    CancelBtn->setEnabled(true);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Downloads of earlier runs that were stopped before their end: the product's setup files with
// the download's suffix. Other files in the folder are the user's and stay.
void TUpdateForm::RemoveLeftoverDownloads(const QString& Folder)
{
    const QString mark = AsciiUpperCase(UpdateModule().ProductFolder + QStringLiteral("_Setup"));
    const QFileInfoList parts = QDir(Folder).entryInfoList({QStringLiteral("*") + partSuffix}, QDir::Files);
    for (const QFileInfo& part : parts) {
        const QString name = part.fileName().chopped(partSuffix.size());
        if (IsSafeSetupName(name) && AsciiUpperCase(name).contains(mark))
            QFile::remove(part.filePath());
    }
}

void TUpdateForm::GiveFinalName(QFile& File, const QString& Target)
{
    QFile::remove(Target);
    if (!File.rename(Target)) {
        const QString reason = File.errorString();
        Discard(File);
        throw std::runtime_error(
            QStringLiteral("Cannot write file %1: %2").arg(Target, reason).toStdString());
    }
}

void TUpdateForm::RemoveCreatedFolder()
{
    if (!fCreatedFolder.isEmpty())
        QDir().rmdir(fCreatedFolder); // only when nothing else is in it
}

// Fetches the installer into File and then its signature, both stopped by Cancel, "No" or the
// close box. A failed transfer raises after removing what it wrote and stopping the progress bar.
TUpdateForm::TDownload TUpdateForm::DownloadVerified(THttpClient& Http, QFile& File)
{
    const TUpdateState& state = UpdateModule();
    const auto progress = [this](qint64 Received, qint64 Total) {
        if (Total > 0) {
            ProgressBar1->setRange(0, progressMax);
            ProgressBar1->setValue(static_cast<int>(Received * progressMax / Total));
        } else {
            ProgressBar1->setRange(0, 0);
        }
    };
    const auto cancelled = [this] { return CancelDownload; };
    QByteArray signature;
    fDownloading = true;
    try {
        Http.GetToFile(state.SetupURL, File, state.MaxSetupBytes, progress, cancelled);
        if (!File.flush())
            throw std::runtime_error(QStringLiteral("Cannot write file %1: %2")
                                         .arg(File.fileName(), File.errorString())
                                         .toStdString());
        File.close();
        signature = FetchSignature(Http);
    } catch (const EHttpCancelled&) {
        fDownloading = false;
        return TDownload::Cancelled;
    } catch (...) {
        fDownloading = false;
        Discard(File);
        throw;
    }
    fDownloading = false;
    ProgressBar1->setRange(0, progressMax);
    ProgressBar1->setValue(progressMax);
    const bool valid = !signature.isEmpty()
        && VerifySetupSignature(File.fileName(), state.SetupName, signature, ConfiguredUpdateKey());
    return valid ? TDownload::Verified : TDownload::Unverified;
}

// The detached signature, or nothing when the server has none to give: no signature is as good as
// a wrong one.
QByteArray TUpdateForm::FetchSignature(THttpClient& Http)
{
    try {
        return Http.GetBytes(UpdateModule().SetupURL + QStringLiteral(".sig"), maxSignatureBytes,
            [this] { return CancelDownload; });
    } catch (const EHttpCancelled&) {
        throw;
    } catch (const EHttpError&) {
        return {};
    }
}

void TUpdateForm::Discard(QFile& File)
{
    File.close();
    File.remove();
    RemoveCreatedFolder();
    ProgressBar1->setRange(0, progressMax);
    ProgressBar1->setValue(0);
}

void TUpdateForm::Terminate()
{
    if (OnTerminate)
        OnTerminate();
}

void TUpdateForm::showEvent(QShowEvent* Event)
{
    FormShow();
    const QWidget* anchor = QApplication::activeWindow();
    if (anchor && anchor != this)
        move(anchor->frameGeometry().center() - rect().center());
    QDialog::showEvent(Event);
}

void TUpdateForm::resizeEvent(QResizeEvent* Event)
{
    // The progress bar follows the right edge, the notes box every edge.
    ProgressBar1->resize(width() - 8 - (designWidth - 8 - 549), ProgressBar1->height());
    Memo->resize(width() - 8 - (designWidth - 8 - 552), height() - 144 - (designHeight - 144 - 142));
    QDialog::resizeEvent(Event);
}
