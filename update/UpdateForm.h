#pragma once

#include <QDialog>
#include <functional>

class QFile;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class THttpClient;

// The modal offer of a newer release: its setup file name, the release notes, and "Yes" to download
// the installer (as NAME.part until its signature has verified, then NAME), start it and end the
// program. When nothing can open the verified installer, the user is told where it is and the
// program goes on.
class TUpdateForm : public QDialog
{
    Q_OBJECT

public:
    // The dialog results its buttons give.
    static constexpr int mrCancel = 2;
    static constexpr int mrNo = 7;

    explicit TUpdateForm(QWidget* Owner = nullptr);

    QPushButton* NoBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* YesBtn = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLabel* Label2 = nullptr;
    bool CancelDownload = false;
    // Ends the program once the installer runs; tests replace it.
    std::function<void()> OnTerminate;

    // Shows the dialog modally; always returns true and ends the silence of later checks.
    bool Execute();
    void FormShow();
    void YesBtnClick();
    void CancelBtnClick();

    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    enum class TDownload {
        Verified,
        Unverified,
        Cancelled,
    };

    void CreateControls();
    // Why no installer can be checked, or empty when the configured key is usable.
    static QString UpdateKeyProblem();
    // Makes the folder when needed, clears what earlier downloads left and opens File.
    bool CreateSetupFile(const QString& Folder, const QString& Target, QFile& File);
    static void RemoveLeftoverDownloads(const QString& Folder);
    // Renames the verified download to the installer's name.
    void GiveFinalName(QFile& File, const QString& Target);
    void RemoveCreatedFolder();
    TDownload DownloadVerified(THttpClient& Http, QFile& File);
    QByteArray FetchSignature(THttpClient& Http);
    // Removes the partial or refused installer (and the folder made for it) and resets the bar.
    void Discard(QFile& File);
    void Terminate();

    bool fDownloading = false;
    QString fCreatedFolder; // the setup folder when this dialog made it
};

// $HOME, else $TMPDIR, + "/setup"; raises "Cannot find TEMP directory" when both are empty.
QString SetupFolder();
