/*
 * Builds a bar that starts hidden, is shown by ShowWarning with its text and is hidden again by
 * its close button. Its background and text colours are set in its own palette, not taken from the
 * style.
 */
#include "app/window/WarningBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TWarningBar::TWarningBar(QWidget* Parent)
    : QFrame(Parent)
{
    setObjectName(QStringLiteral("WarningBar"));
    // A pale amber with dark text reads as a warning on any style, light or dark.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xC2));
    colours.setColor(QPalette::WindowText, QColor(0x3A, 0x2A, 0x00));
    setPalette(colours);
    setFrameShape(QFrame::NoFrame);
    fLabel = new QLabel(this);
    // Plain text, so markup in a warning's text is shown as typed.
    fLabel->setTextFormat(Qt::PlainText);
    fLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CloseButton = new QToolButton(this);
    CloseButton->setText(QStringLiteral("\u00D7"));
    CloseButton->setToolTip(QStringLiteral("Close this message"));
    CloseButton->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 4, 3);
    layout->addWidget(fLabel, 1);
    layout->addWidget(CloseButton);
    // Hiding keeps the label's text, so Text still returns it after the bar is closed.
    connect(CloseButton, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void TWarningBar::ShowWarning(const QString& Text)
{
    fLabel->setText(Text);
    show();
}

QString TWarningBar::Text() const
{
    return fLabel->text();
}
