#include "update/UpdateForm.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "platform/ShellOpen.h"
#include "update/DownloadFolder.h"
#include "update/InstallerCopy.h"
#include "update/ScanListing.h"
#include "update/ServerText.h"
#include "update/SetupSignature.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

const QString partSuffix = QStringLiteral(".part");
constexpr int designWidth = 565;
constexpr int designHeight = 291;
constexpr int progressMax = 1000;
// From the label's top to just above the buttons.
constexpr int labelAreaHeight = 54;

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
    // The offer's text scrolls inside the room above the buttons, so that no text, however long,
    // covers them.
    LabelArea = new QScrollArea(this);
    LabelArea->setFrameShape(QFrame::NoFrame);
    LabelArea->setGeometry(8, 8, designWidth - 16, labelAreaHeight);
    Label1 = new QLabel;
    Label1->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    Label1->setFont(font);
    Label1->setWordWrap(false);
    LabelArea->setWidget(Label1);
    LabelArea->viewport()->setAutoFillBackground(false);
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
    // Only an installer that was started ends the update: after anything else "Yes" tries again.
    bool started = false;
    const auto again = qScopeGuard([&] {
        if (!started)
            state.UpdateRunning = false;
    });

    // An installer that could not be checked is not worth fetching.
    const QString keyProblem = UpdateKeyProblem();
    if (!keyProblem.isEmpty()) {
        DialogService().ShowMessage(QStringLiteral("The update cannot be installed: ") + keyProblem);
        done(mrCancel);
        return;
    }
    const QString setupFolder = SetupFolder();
    CheckSetupFolder(setupFolder);
    TDownloadFolder folder;
    THttpClient http;
    // The installer gets its name only once its signature has verified: a download that is stopped
    // or killed half-way never leaves a file under the installer's name.
    const QString part = state.SetupName + partSuffix;
    QFile file;
    file.open(folder.CreateFile(part), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    QByteArray signature;
    if (Fetch(http, file, folder.FilePath(part), signature) == TFetch::Cancelled) {
        // The user has declined: nothing is left behind and nothing more is said.
        ResetProgress();
        done(mrCancel);
        return;
    }
    // From here on the installer is the file open at this descriptor, read-only: what is checked is
    // what is copied and opened, whatever its name is made to mean meanwhile.
    const TFileDescriptor installer(folder.OpenCreated(part));
    if (::fchmod(installer.Get(), 0400) != 0)
        throw std::runtime_error(QStringLiteral("Cannot make file %1 read-only: %2")
                                     .arg(folder.FilePath(part), QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    if (!VerifySetupSignature(installer.Get(), state.SetupName, signature, ConfiguredUpdateKey())) {
        ResetProgress();
        DialogService().ShowMessage(QStringLiteral("The update could not be verified"));
        done(mrCancel);
        return;
    }
    folder.Rename(part, state.SetupName);
    const QString copy = CopyIntoSetupFolder(installer.Get(), setupFolder, state.SetupName);
    if (!ShellOpen(folder.FilePath(state.SetupName))) {
        DialogService().ShowMessage(
            QStringLiteral("No program could open the update. The verified installer is %1").arg(copy));
        done(mrCancel);
        return;
    }
    // The opener may still be reading the installer when this program has ended.
    folder.Keep(state.SetupName);
    started = true;
    DialogService().ShowMessage(
        QStringLiteral("The update is starting. A copy of the installer is %1").arg(copy));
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

// Fetches the installer into File and then its signature, both stopped by Cancel, "No" or the
// close box. A failed transfer raises after stopping the progress bar.
TUpdateForm::TFetch TUpdateForm::Fetch(
    THttpClient& Http, QFile& File, const QString& Path, QByteArray& Signature)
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
    CancelBtn->setEnabled(true);
    fDownloading = true;
    try {
        Http.GetToFile(state.SetupURL, File, state.MaxSetupBytes, progress, cancelled);
        if (!File.flush())
            throw std::runtime_error(
                QStringLiteral("Cannot write file %1: %2").arg(Path, File.errorString()).toStdString());
        File.close();
        Signature = FetchSignature(Http);
    } catch (const EHttpCancelled&) {
        fDownloading = false;
        return TFetch::Cancelled;
    } catch (...) {
        fDownloading = false;
        ResetProgress();
        throw;
    }
    fDownloading = false;
    ProgressBar1->setRange(0, progressMax);
    ProgressBar1->setValue(progressMax);
    return TFetch::Fetched;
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

void TUpdateForm::ResetProgress()
{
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
    // The offer's text and the progress bar follow the right edge, the notes box every edge.
    LabelArea->resize(width() - 16, labelAreaHeight);
    ProgressBar1->resize(width() - 8 - (designWidth - 8 - 549), ProgressBar1->height());
    Memo->resize(width() - 8 - (designWidth - 8 - 552), height() - 144 - (designHeight - 144 - 142));
    QDialog::resizeEvent(Event);
}
