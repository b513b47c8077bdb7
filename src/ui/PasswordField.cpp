/*
 * Builds one page's password control from a caption, a masked line edit with a small load button
 * beside it, and a mask check box, under the names the page passes in. The check box drives the
 * edit's echo mode. The button fills the edit from a file chosen through the dialog object given
 * at construction, and Clear wipes the text and masks the field again.
 */
#include "ui/PasswordField.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/AccessibleNames.h"
#include "ui/PageFrame.h"
#include "ui/PasswordFields.h"
#include "ui/WindowLayout.h"

namespace vantrel {

TPasswordField::TPasswordField(const TNames& names, const QObject* dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog) {
    // Laid out as if its controls stood in the page's own column.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPageSpacing);
    QLabel* caption = NewBoldLabel(QLatin1String(names.caption), QStringLiteral("Enter password:"), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QLatin1String(names.edit));
    edit_->setEchoMode(QLineEdit::Password);
    caption->setBuddy(edit_);
    FollowCaption(caption);
    load_ = new QPushButton(QStringLiteral("..."), this);
    load_->setObjectName(QLatin1String(names.load));
    NameLoadButton();
    FitSmallButton(load_);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(load_);
    mask_ = NewCheckBox(QLatin1String(names.mask), QStringLiteral("Mask password"), true, this);
    connect(mask_, &QCheckBox::toggled, this, [this](bool masked) {
        // Flips only when the mode and the box disagree: after Clear has already masked the field,
        // checking the box again finds Password mode and leaves it alone.
        if ((edit_->echoMode() == QLineEdit::Password) != masked) TogglePasswordMask(edit_);
    });
    connect(load_, &QPushButton::clicked, this, [this] { LoadPasswordFromFile(edit_, dialog_, window()); });
    column->addWidget(caption);
    column->addLayout(row);
    column->addWidget(mask_);
}

QString TPasswordField::Text() const { return edit_->text(); }

void TPasswordField::Focus() { edit_->setFocus(Qt::OtherFocusReason); }

void TPasswordField::Clear() {
    ClearPasswordField(edit_);
    mask_->setChecked(true);
}

void TPasswordField::NameLoadButton() {
    // Without a dialog object the button gets an empty name and tooltip.
    const QString title = dialog_ ? dialog_->property("title").toString() : QString();
    load_->setAccessibleName(title);
    load_->setToolTip(title);
}

}  // namespace vantrel
