/*
 * Builds the dialog that asks for the password of one file's operation. Ask puts the file name
 * into the prompt, runs the dialog modally and passes the typed text out. As with the
 * main-password form, the newest form is kept in a global pointer that is cleared when that form
 * is destroyed.
 */
#include "ui/OperationPassFormUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "i18n/LangConstants.h"
#include "i18n/LangData.h"
#include "i18n/MessageFormat.h"
#include "ui/AccessibleNames.h"
#include "ui/LanguageController.h"
#include "ui/PasswordFields.h"

namespace vantrel {

TOperationPassForm* OperationPassForm = nullptr;

TOperationPassForm::TOperationPassForm(QWidget* parent)
    : TPasswordDialog(QStringLiteral("OperationPassForm"), QStringLiteral("Enter valid password"), DefaultSize,
                      parent) {
    Label1->setText(QStringLiteral("You should enter valid password to complete operation you need"));
    AddField(QStringLiteral("EnterPassLabel"), QStringLiteral("Enter password:"), QStringLiteral("PasswordEdit"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    new TLanguageController(this, OperationPassFormLangData());
    FinishLayout();
    OperationPassForm = this;
}

TOperationPassForm::~TOperationPassForm() {
    if (OperationPassForm == this) OperationPassForm = nullptr;
}

bool TOperationPassForm::Ask(const QString& fileName, QString& password) {
    // The file name fills the language constant's placeholder, so the prompt names the file in the
    // current language.
    const std::string prompt = FormatMessageText(LangConstant("Enter_valid_pass"), {fileName.toStdString()});
    SetCaption(EnterPassLabel, QString::fromStdString(prompt));
    // The text is read and the field cleared whether the dialog was accepted or cancelled, so no
    // entry stays in the field after either.
    const bool accepted = exec() == QDialog::Accepted;
    // The caller takes the characters (and wipes them); the field lets go of its share.
    password = PasswordEdit->text();
    password.detach();
    ClearPasswordField(PasswordEdit);
    return accepted;
}

}  // namespace vantrel
