/*
 * Each dialog call records what was asked: the caption joined by '|' with the filter, root or
 * prompt. It then takes the front answer from the queue for that kind of question, and an empty
 * queue acts the same as a scripted nullopt: a cancel. SelectDirectoryWithOption records its
 * option text and hands over to SelectDirectory. TDialogServiceScope installs a service in its
 * constructor and reinstalls the previous one in its destructor, so nested scopes must end in
 * reverse order of creation.
 */
#include "platform/ScriptedDialogs.h"

namespace {

std::optional<QString> NextAnswer(std::deque<std::optional<QString>>& Queue)
{
    if (Queue.empty())
        return std::nullopt;
    std::optional<QString> answer = Queue.front();
    Queue.pop_front();
    return answer;
}

// On cancel Value is left untouched, so whatever the caller put there before the call survives.
bool Answer(std::deque<std::optional<QString>>& Queue, QString& Value)
{
    const std::optional<QString> answer = NextAnswer(Queue);
    if (!answer)
        return false;
    Value = *answer;
    return true;
}

} // namespace

void TScriptedDialogs::ShowMessage(const QString& Text)
{
    Messages << Text;
}

bool TScriptedDialogs::OpenFile(const QString& Caption, const QString& Filter, QString& Path)
{
    Questions << Caption + '|' + Filter;
    return Answer(OpenFileAnswers, Path);
}

bool TScriptedDialogs::AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName)
{
    Questions << Caption + '|' + Filter;
    return Answer(SaveFileAnswers, FileName);
}

bool TScriptedDialogs::SelectDirectory(const QString& Caption, const QString& Root, QString& Dir)
{
    Questions << Caption + '|' + Root;
    return Answer(DirectoryAnswers, Dir);
}

bool TScriptedDialogs::SelectDirectoryWithOption(
    const QString& Caption, const QString& Root, const QString& Option, bool& Checked, QString& Dir)
{
    // The option text is recorded even when the dialog is then cancelled. OptionAnswers is taken
    // from only after a folder was chosen, so a cancel does not use up a scripted check box state.
    Options << Option;
    if (!SelectDirectory(Caption, Root, Dir))
        return false;
    if (!OptionAnswers.empty()) {
        Checked = OptionAnswers.front();
        OptionAnswers.pop_front();
    }
    return true;
}

// The default text is ignored; only a scripted answer or a cancel comes back.
std::optional<QString> TScriptedDialogs::InputQuery(
    const QString& Caption, const QString& Prompt, const QString&)
{
    Questions << Caption + '|' + Prompt;
    return NextAnswer(InputAnswers);
}

TDialogServiceScope::TDialogServiceScope(TDialogService& Service)
    : fPrevious(SetDialogService(&Service))
{ }

TDialogServiceScope::~TDialogServiceScope()
{
    SetDialogService(fPrevious);
}
