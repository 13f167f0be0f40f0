#include "update/UpdateForm.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "platform/ShellOpen.h"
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
    Label1 = new QLabel(this);
    Label1->move(8, 8);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    Label1->setFont(font);
    Label1->setWordWrap(false);
    YesBtn = MakeButton(this, QStringLiteral("Yes"), 8);
    Memo = new QPlainTextEdit(this);
    Memo->setGeometry(8, 144, 552, 142);
    Label2 = new QLabel(QStringLiteral("Release Notes"), this);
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
        Memo->setPlainText(state.NotesText);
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

    THttpClient http;
    const QString folder = SetupFolder();
    const QString target = folder + '/' + state.SetupName;
    QFile file(target);
    if (!CreateSetupFile(folder, file)) {
        DialogService().ShowMessage(QStringLiteral("The Update is Already Running maybe..."));
        CancelDownload = true;
        done(mrCancel);
        Terminate();
        return;
    }
    const bool complete = DownloadInto(http, file);
    file.close();
    if (!complete) {
        QFile::remove(target);
        done(mrCancel);
        return;
    }
    // Only a file signed with the configured key is started; anything else is removed.
    if (!SignatureVerified(http, target)) {
        QFile::remove(target);
        DialogService().ShowMessage(QStringLiteral("The update could not be verified"));
        done(mrCancel);
        return;
    }
    ShellOpen(target);
    Terminate();
}

bool TUpdateForm::CreateSetupFile(const QString& Folder, QFile& File)
{
    if (File.exists())
        File.remove(); // a file that cannot be removed makes the creation below fail
    if (!QFileInfo(Folder).isDir() && !QDir().mkdir(Folder))
        return false;
    CancelBtn->setEnabled(true);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Returns false when the user cancelled; raises when the transfer fails.
bool TUpdateForm::DownloadInto(THttpClient& Http, QFile& File)
{
    const auto progress = [this](qint64 Received, qint64 Total) {
        if (Total > 0) {
            ProgressBar1->setRange(0, progressMax);
            ProgressBar1->setValue(static_cast<int>(Received * progressMax / Total));
        } else {
            ProgressBar1->setRange(0, 0);
        }
    };
    fDownloading = true;
    try {
        Http.GetToFile(UpdateModule().SetupURL, File, progress, [this] { return CancelDownload; });
    } catch (const EHttpCancelled&) {
        fDownloading = false;
        return false;
    } catch (...) {
        fDownloading = false;
        throw;
    }
    fDownloading = false;
    ProgressBar1->setRange(0, progressMax);
    ProgressBar1->setValue(progressMax);
    return true;
}

bool TUpdateForm::SignatureVerified(THttpClient& Http, const QString& Target)
{
    const QString key = ConfiguredUpdateKey();
    if (key.isEmpty())
        return false;
    QByteArray signature;
    try {
        signature = Http.GetBytes(UpdateModule().SetupURL + QStringLiteral(".sig"));
    } catch (const EHttpCancelled&) {
        throw;
    } catch (const EHttpError&) {
        return false; // no signature is as good as a wrong one
    }
    return VerifySetupSignature(Target, signature, key);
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
