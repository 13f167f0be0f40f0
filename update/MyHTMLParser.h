#pragma once

#include "update/HtmlTagScanner.h"

#include <QStringList>

// Picks the candidate links out of the update server's listing: the link target (the href) of every
// <a> tag whose target names the product's setup or release notes ("<product>_Setup",
// "<product>_Notes", in any letter case) is appended to LinkList as written, once per name it
// contains. The rest of a tag never counts: only the target is the name a file is fetched and
// signed under.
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

// The value of the first href attribute of an <a> tag (quoted with either quote, or bare), or a
// null string when Tag is no <a> tag or has no href.
QString LinkTarget(const QString& Tag);
