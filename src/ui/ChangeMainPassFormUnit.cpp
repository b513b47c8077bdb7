/*
 * A dialog that takes a new main password twice. With a hidden-items store it passes both to
 * SetMainPassword; without one it only checks that they match. The constructor adds the fields to
 * the TPasswordDialog base, connects OK to OKBtnClick, attaches a language controller and
 * registers the form in the global ChangeMainPassForm pointer.
 */
#include "ui/ChangeMainPassFormUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "base/SecureMemory.h"
#include "hide/HiddenConfig.h"
#include "hide/MainPassword.h"
#include "i18n/LangConstants.h"
#include "i18n/LangData.h"
#include "ui/LanguageController.h"
#include "ui/MessageBox.h"

namespace vantrel {

TChangeMainPassForm* ChangeMainPassForm = nullptr;

TChangeMainPassForm::TChangeMainPassForm(QWidget* parent)
    : TPasswordDialog(QStringLiteral("ChangeMainPassForm"), QStringLiteral("Set New Main Password"), DefaultSize,
                      parent) {
    Label1->setText(
        QStringLiteral("You should create Main Password here. You will be prompted to enter it every time "
                       "you want to Hide files from Explorer or Show hidden files."));
    AddField(QStringLiteral("EnterPassLabel"), QStringLiteral("Enter new password:"), QStringLiteral("PasswordEdit"));
    AgainPasswordEdit = AddField(QStringLiteral("Label2"), QStringLiteral("Enter new password again:"),
                                 QStringLiteral("AgainPasswordEdit"));
    connect(OKBtn, &QPushButton::clicked, this, &TChangeMainPassForm::OKBtnClick);
    new TLanguageController(this, ChangeMainPassFormLangData());
    FinishLayout();
    // The form built last takes the pointer; the destructor clears it only while it still points
    // here, so destroying an older form leaves a newer one registered.
    ChangeMainPassForm = this;
}

TChangeMainPassForm::~TChangeMainPassForm() {
    if (ChangeMainPassForm == this) ChangeMainPassForm = nullptr;
}

void TChangeMainPassForm::OKBtnClick() {
    // Only the store's hash of it is kept; the empty text clears the password.
    std::string typed = PasswordEdit->text().toStdString();
    std::string again = AgainPasswordEdit->text().toStdString();
    // Only a Mismatch result rejects the input; any other result from SetMainPassword closes the
    // dialog.
    const bool taken = HiddenItemsStore ? SetMainPassword(*HiddenItemsStore, typed, again) != TMainPassResult::Mismatch
                                        : typed == again;
    // The copies are wiped before the error box can appear. The edits are cleared only on success,
    // so after a mismatch the user can correct them.
    SecureZero(typed.data(), typed.size());
    SecureZero(again.data(), again.size());
    if (!taken) {
        TMessageBox::Error(this, QString::fromStdString(LangConstant("Second_pass_not_equal_first")));
        return;
    }
    PasswordEdit->clear();
    AgainPasswordEdit->clear();
    accept();
}

}  // namespace vantrel
