#include "app/window/CenteredNotice.h"

#include <QEvent>

TCenteredNotice::TCenteredNotice(const QString& Text, QWidget* Parent)
    : QLabel(Text, Parent)
{
    setObjectName(QStringLiteral("CenteredNotice"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Parent->installEventFilter(this);
    hide();
}

bool TCenteredNotice::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parent() && Event->type() == QEvent::Resize && isVisible())
        Center();
    return QLabel::eventFilter(Watched, Event);
}

void TCenteredNotice::showEvent(QShowEvent* Event)
{
    Center();
    raise();
    QLabel::showEvent(Event);
}

// The text takes the parent's whole width (less a margin), so a long line wraps instead of being cut.
void TCenteredNotice::Center()
{
    const QWidget* area = parentWidget();
    const int width = std::max(area->width() - 40, 1);
    const int height = heightForWidth(width);
    setGeometry((area->width() - width) / 2, (area->height() - height) / 2, width, height);
}
