#pragma once

#include <QString>
#include <optional>

// Every message box, file dialog and text prompt of the program goes through one replaceable
// service, so that headless runs print instead of blocking and tests script the answers.
class TDialogService
{
public:
    virtual ~TDialogService() = default;

    virtual void ShowMessage(const QString& Text) = 0;
    // Filters are written as "Description|*.ext" pairs separated by "|".
    virtual bool OpenFile(const QString& Caption, const QString& Filter, QString& Path) = 0;
    // FileName holds the proposed name on entry and the chosen one on return; a name typed without
    // an extension gets DefaultExt (".fmat" or "fmat").
    bool SaveFile(
        const QString& Caption, const QString& Filter, const QString& DefaultExt, QString& FileName);
    virtual bool SelectDirectory(const QString& Caption, const QString& Root, QString& Dir) = 0;
    // A folder dialog that also offers one check box, Option, whose state Checked holds on entry
    // and on return. Unless a service shows the box, the folder is asked as above and Checked
    // stays as it was.
    virtual bool SelectDirectoryWithOption(
        const QString& Caption, const QString& Root, const QString& Option, bool& Checked, QString& Dir);
    virtual std::optional<QString> InputQuery(
        const QString& Caption, const QString& Prompt, const QString& Default)
        = 0;

protected:
    virtual bool AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName) = 0;
};

// Appends DefaultExt to FileName when the file part of the name has no extension.
QString AddDefaultExtension(const QString& FileName, const QString& DefaultExt);

// "Data Files|*.fmat|All|*" becomes "Data Files (*.fmat);;All (*)".
QString QtFileFilter(const QString& PipeFilter);

// Modal Qt dialogs: the service of the interactive program.
class TQtDialogService : public TDialogService
{
public:
    void ShowMessage(const QString& Text) override;
    bool OpenFile(const QString& Caption, const QString& Filter, QString& Path) override;
    bool SelectDirectory(const QString& Caption, const QString& Root, QString& Dir) override;
    bool SelectDirectoryWithOption(const QString& Caption, const QString& Root, const QString& Option,
        bool& Checked, QString& Dir) override;
    std::optional<QString> InputQuery(
        const QString& Caption, const QString& Prompt, const QString& Default) override;

protected:
    bool AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName) override;
};

// Headless runs: messages go to standard error, every question is answered with "cancel".
class TConsoleDialogService : public TDialogService
{
public:
    void ShowMessage(const QString& Text) override;
    bool OpenFile(const QString& Caption, const QString& Filter, QString& Path) override;
    bool SelectDirectory(const QString& Caption, const QString& Root, QString& Dir) override;
    std::optional<QString> InputQuery(
        const QString& Caption, const QString& Prompt, const QString& Default) override;

    int MessageCount() const { return fMessageCount; }

protected:
    bool AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName) override;

private:
    int fMessageCount = 0;
};

// The service in use: the one installed with SetDialogService, else a process-wide Qt service.
TDialogService& DialogService();
// Installs Service (not owned; nullptr restores the Qt service) and returns the previous one.
TDialogService* SetDialogService(TDialogService* Service);
