#pragma once

#include "platform/Dialogs.h"

#include <QStringList>
#include <deque>

// A dialog service for tests: every answer comes from a queue (an empty queue answers "cancel"),
// every message shown is recorded, and nothing ever opens a window.
class TScriptedDialogs : public TDialogService
{
public:
    // One queue per kind of question; std::nullopt scripts a "cancel".
    std::deque<std::optional<QString>> OpenFileAnswers;
    std::deque<std::optional<QString>> SaveFileAnswers;
    std::deque<std::optional<QString>> DirectoryAnswers;
    std::deque<std::optional<QString>> InputAnswers;
    // The state of the check box of a folder dialog that offers one; an empty queue keeps it.
    std::deque<bool> OptionAnswers;

    QStringList Messages;
    // "Caption|Filter" of every file dialog asked, in order (directory dialogs record "Caption|Root").
    QStringList Questions;
    // The check box text of every folder dialog that offered one.
    QStringList Options;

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

// Installs a dialog service for the lifetime of the object and restores the previous one.
class TDialogServiceScope
{
public:
    explicit TDialogServiceScope(TDialogService& Service);
    ~TDialogServiceScope();
    TDialogServiceScope(const TDialogServiceScope&) = delete;
    TDialogServiceScope& operator=(const TDialogServiceScope&) = delete;

private:
    TDialogService* fPrevious;
};
