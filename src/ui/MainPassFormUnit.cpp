/*
 * Builds the dialog that asks for the main password, and repeats it until the hidden-items store
 * does not refuse the typed text or the user cancels. The constructor stores the newest form in a
 * global pointer, and the destructor clears that pointer only if it still points at this form.
 */
#include "ui/MainPassFormUnit.h"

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

// Holds the most recently constructed form, and is null once that form is destroyed.
TMainPassForm* MainPassForm = nullptr;

TMainPassForm::TMainPassForm(QWidget* parent)
    : TPasswordDialog(QStringLiteral("MainPassForm"), QStringLiteral("Enter Main Password"), DefaultSize, parent) {
    Label1->setText(
        QStringLiteral("You should enter Main Password you created earlier to hide files from Explorer or "
                       "show hidden files"));
    AddField(QStringLiteral("EnterPassLabel"), QStringLiteral("Enter password:"), QStringLiteral("PasswordEdit"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    new TLanguageController(this, MainPassFormLangData());
    FinishLayout();
    MainPassForm = this;
}

TMainPassForm::~TMainPassForm() {
    if (MainPassForm == this) MainPassForm = nullptr;
}

QString TMainPassForm::TypedText() const { return PasswordEdit->text(); }

// Returns false only on cancel, and with no store loaded any accepted entry passes. Any result but
// Wrong counts as a pass. The field is cleared and the typed copy wiped before the result is
// checked, so a wrong entry reopens an empty dialog after the error box.
bool CheckMainPassword(TMainPassForm& form) {
    for (;;) {
        if (form.exec() != QDialog::Accepted) return false;
        if (!HiddenItemsStore) return true;
        std::string typed = form.TypedText().toStdString();
        form.PasswordEdit->clear();
        const TMainPassResult result = ProveMainPassword(*HiddenItemsStore, typed);
        SecureZero(typed.data(), typed.size());
        if (result != TMainPassResult::Wrong) return true;
        TMessageBox::Error(&form, QString::fromStdString(LangConstant("Wrong_password")));
    }
}

}  // namespace vantrel
