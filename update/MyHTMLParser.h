#pragma once

#include "update/HtmlTagScanner.h"

#include <QStringList>

// Picks the candidate links out of the update server's listing: every tag that names the product's
// setup or release notes ("<product>_Setup", "<product>_Notes", in any letter case) is appended to
// LinkList as written, once per name it contains.
class TMyHTMLParser : public THtmlTagScanner
{
public:
    TMyHTMLParser(const QString& sRaw, const QString& ProductFolder, QStringList& LinkList);
    TMyHTMLParser(const TMyHTMLParser&) = delete;
    TMyHTMLParser& operator=(const TMyHTMLParser&) = delete;

    void FoundTag(const QString& Tag);

private:
    QString fSetupMark;
    QString fNotesMark;
    QStringList& fLinkList;
};
