#pragma once

#include <QDialog>
#include <functional>

class QFile;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class THttpClient;

// The modal offer of a newer release: its setup file name, the release notes, and "Yes" to download
// the installer into a folder made for this download (as NAME.part until its signature has
// verified, then NAME, read-only), copy it into the setup folder beside what is there, start it and
// end the program. When nothing can open the verified installer, the user is told where the copy
// is and the program goes on; after any failure "Yes" tries again.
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
    QScrollArea* LabelArea = nullptr; // holds Label1 in a bounded height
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
    enum class TFetch {
        Fetched,
        Cancelled,
    };

    void CreateControls();
    // Why no installer can be checked, or empty when the configured key is usable.
    static QString UpdateKeyProblem();
    TFetch Fetch(THttpClient& Http, QFile& File, const QString& Path, QByteArray& Signature);
    QByteArray FetchSignature(THttpClient& Http);
    void ResetProgress();
    void Terminate();

    bool fDownloading = false;
};
