#include "update/MyHTMLParser.h"

TMyHTMLParser::TMyHTMLParser(const QString& sRaw, const QString& ProductFolder, QStringList& LinkList)
    : THtmlTagScanner(sRaw)
    , fSetupMark(AsciiUpperCase(ProductFolder + "_Setup"))
    , fNotesMark(AsciiUpperCase(ProductFolder + "_Notes"))
    , fLinkList(LinkList)
{
    OnFoundTag = [this](const QString& Tag) { FoundTag(Tag); };
}

void TMyHTMLParser::FoundTag(const QString& Tag)
{
    const QString upper = AsciiUpperCase(Tag);
    if (upper.contains(fSetupMark))
        fLinkList << Tag;
    if (upper.contains(fNotesMark))
        fLinkList << Tag;
}
