#include "ui/AccessibleNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTextDocumentFragment>

namespace vantrel {

QString SpokenText(const QString& caption) {
    QString text = caption;
    text.remove(QStringLiteral("<link>")).remove(QStringLiteral("</link>"));
    if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        spoken += text[i];
    }
    return spoken;
}

void SetCaption(QWidget* control, const QString& caption) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(caption);
    FollowCaption(control);
}

void FollowCaption(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // A button that shows no caption is named by its hint instead (SetHint).
        if (!button->text().isEmpty()) button->setAccessibleName(SpokenText(button->text()));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        const QString spoken = SpokenText(label->text());
        if (!label->accessibleName().isEmpty()) label->setAccessibleName(spoken);
        // A label beside a value (another label) leaves it to speak its own text; the buddy
        // relation tells what the value is.
        QWidget* buddy = label->buddy();
        if (buddy && !qobject_cast<QLabel*>(buddy)) buddy->setAccessibleName(spoken);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        if (!group->accessibleName().isEmpty()) group->setAccessibleName(SpokenText(group->title()));
    }
}

}  // namespace vantrel
