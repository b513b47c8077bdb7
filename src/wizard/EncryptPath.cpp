#include "wizard/EncryptPath.h"

#include "encryption/CryptoAlgorithms.h"
#include "operations/Operations.h"
#include "platform/CodePage.h"
#include "ui/MessageBox.h"
#include "ui/PasswordFields.h"
#include "wizard/WizardController.h"

namespace vantrel {

const TOperationPathClass TEncryptPath::Class{"TEncryptPath", &TEncryptPath::GetCmdLineParameter,
                                              &TEncryptPath::ActivateOnCmdLine};

TEncryptPath::TEncryptPath(TWizardController& owner) : TOperationPath(owner) {
    Steps.push_back(std::make_unique<TEncryptChooseFiles>(*this));
    Steps.push_back(std::make_unique<TEncryptSettings>(*this));
    Window().ChooseFilesPage().SetPicture(TWizardPicture::Encrypt);
    SetStepHint("Encrypting_files_step1");
    SetChooseFilesTexts("Choose_files_to_encrypt", "Choose_files_to_encrypt_full");
}

void TEncryptPath::ActivateOnCmdLine(TWizardController& owner) {
    TEncryptPath* path = StartPath<TEncryptPath>(owner);
    path->Next();
    path->Window().Buttons().SetBackVisible(false);
    owner.LoadCommandLineFiles();
}

void TEncryptChooseFiles::Next() {
    Path.SetNextCaption("Encrypt");
    Path.SetStepHint("Encrypting_files_step2");
    Path.ShowPage(TMainPage::EncryptionSettings);
    // Ticked each time the page is entered: deleting the sources is the default.
    Path.Window().EncryptionSettingsPage().SetDeleteAfter(true);
}

void TEncryptSettings::Back() {
    Path.SetNextCaption("Next_");
    Path.SetStepHint("Encrypting_files_step1");
    Path.ShowPage(TMainPage::ChooseFiles);
}

void TEncryptSettings::Next() {
    IEncryptionSettingsPage& page = Path.Window().EncryptionSettingsPage();
    const QString password = page.Password();
    if (password.isEmpty()) {
        TMessageBox::Information(Path.Window().Window(), ConstantText("Enter_password_first"));
        page.FocusPassword();
        return;
    }
    const int position = page.AlgorithmPosition();
    if (position < 0 || position >= AlgorithmCount() || Path.Owner().IsRunActive()) return;

    auto operation = std::make_unique<TEncrypt>();
    operation->CryptoAlgorithm = &AlgorithmAt(position);
    // Every pass of the all-at-once entry reports the whole file again.
    const bool allAtOnce = dynamic_cast<TAllAtOnceAlgorithm*>(operation->CryptoAlgorithm) != nullptr;
    SetProgressPassCount(allAtOnce ? AlgorithmCount() - 1 : 1);
    operation->PasswordBytes = PasswordBytes(password);
    operation->DeleteSource = page.DeleteAfter();
    Path.Owner().StartRun(std::move(operation), TSelectionMode::FilesOnly);
}

}  // namespace vantrel
