/*
 * Builds the start screen laid over its parent before a study is open and keeps it the parent's
 * size by watching the parent's resize events. The Open button and the recent links only emit
 * signals, leaving what opening means to the owner. SetRecent keeps its own copy of the paths and
 * shows each as a link whose target is its index in that copy, so a clicked link maps back through
 * the copy.
 */
#include "app/window/StartView.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStartView::TStartView(QWidget* Parent)
    : QWidget(Parent)
    , fOpen(new QPushButton(QStringLiteral("Open a study (%1)")
                                .arg(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText)),
          this))
    , fRecentTitle(new QLabel(QStringLiteral("<b>Recent studies</b>"), this))
    , fRecent(new QLabel(this))
{
    setObjectName(QStringLiteral("StartView"));
    setAutoFillBackground(true);
    auto* drop = new QLabel(QStringLiteral("or drop a .fmat file or a table here"), this);
    drop->setAlignment(Qt::AlignCenter);
    fRecentTitle->setAlignment(Qt::AlignCenter);
    fRecent->setAlignment(Qt::AlignCenter);
    fRecent->setTextFormat(Qt::RichText);
    // Links react to mouse and keyboard, while the text itself cannot be selected or edited.
    fRecent->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(fOpen, 0, Qt::AlignCenter);
    layout->addWidget(drop);
    layout->addSpacing(24);
    layout->addWidget(fRecentTitle);
    layout->addWidget(fRecent);
    layout->addStretch(2);
    connect(fOpen, &QPushButton::clicked, this, &TStartView::OpenRequested);
    // A link's target is the file's place in the list, so that no path is ever read back from text.
    connect(fRecent, &QLabel::linkActivated, this, [this](const QString& link) {
        bool ok = false;
        const int at = link.toInt(&ok);
        // A non-number or out-of-range index is ignored.
        if (ok && at >= 0 && at < fFiles.size())
            emit RecentRequested(fFiles[at]);
    });
    // Parent must not be null; the filter follows its later resizes and the first geometry is set
    // right here.
    Parent->installEventFilter(this);
    setGeometry(Parent->rect());
    // An empty list hides the Recent title and links until the owner calls SetRecent.
    SetRecent({});
}

void TStartView::SetRecent(const QStringList& Files)
{
    fFiles = Files;
    QStringList lines;
    for (int i = 0; i < Files.size(); ++i) {
        const QFileInfo info(Files[i]);
        // The first file gets href "0", the next "1", and so on; names and folders are
        // HTML-escaped so characters such as < or & show as they are.
        lines << QStringLiteral("<a href=\"%1\">%2</a>&nbsp;&nbsp;<span style=\"color:gray\">%3</span>")
                     .arg(i)
                     .arg(info.fileName().toHtmlEscaped(),
                         QDir::toNativeSeparators(info.absolutePath()).toHtmlEscaped());
    }
    fRecent->setText(lines.join(QStringLiteral("<br>")));
    fRecentTitle->setVisible(!Files.isEmpty());
    fRecent->setVisible(!Files.isEmpty());
}

bool TStartView::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parent() && Event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is passed on, so the parent still handles its own resize.
    return QWidget::eventFilter(Watched, Event);
}
