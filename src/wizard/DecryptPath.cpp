#include "wizard/DecryptPath.h"

#include "encryption/CryptoAlgorithms.h"
#include "operations/Operations.h"
#include "platform/CodePage.h"
#include "ui/PasswordFields.h"
#include "wizard/WizardOwner.h"

namespace vantrel {

const TOperationPathClass TDecryptPath::Class{"TDecryptPath", &TDecryptPath::GetCmdLineParameter,
                                              &TDecryptPath::ActivateOnCmdLine};

TDecryptPath::TDecryptPath(IWizardOwner& owner) : TOperationPath(owner) {
    Steps.push_back(std::make_unique<TDecryptChooseFiles>(*this));
    Steps.push_back(std::make_unique<TDecryptSettings>(*this));
    Window().ChooseFilesPage().SetPicture(TWizardPicture::Decrypt);
    // Set before the user can expand anything: folders then list only encrypted files.
    Window().ChooseFilesPage().SetDecryptFilter(true);
    SetStepHint("Decrypting_files_step1");
    SetChooseFilesTexts("Choose_file_to_decrypt", "Choose_file_to_decrypt_full");
}

// However the wizard ends, the tree lists every file again afterwards.
TDecryptPath::~TDecryptPath() { Window().ChooseFilesPage().SetDecryptFilter(false); }

void TDecryptPath::ActivateOnCmdLine(IWizardOwner& owner) {
    TDecryptPath* path = StartPath<TDecryptPath>(owner);
    path->Next();
    owner.LoadCommandLineFiles();
}

void TDecryptChooseFiles::Next() {
    Path.SetNextCaption("Decrypt");
    Path.SetStepHint("Decrypting_files_step2");
    Path.ShowPage(TMainPage::DecryptionSettings);
}

void TDecryptChooseFiles::Back() { Path.Window().ChooseFilesPage().SetDecryptFilter(false); }

void TDecryptSettings::Back() {
    Path.SetNextCaption("Next_");
    Path.SetStepHint("Decrypting_files_step1");
    Path.ShowPage(TMainPage::ChooseFiles);
}

// No check of the password: one that does not open a file brings up the password dialog.
void TDecryptSettings::Next() {
    if (Path.Owner().IsRunActive()) return;
    const IDecryptionSettingsPage& page = Path.Window().DecryptionSettingsPage();
    auto operation = MakeDecryption(PasswordBytes(page.Password()), page.DeleteAfter());
    Path.Window().ChooseFilesPage().SetDecryptFilter(false);
    Path.Owner().StartRun(std::move(operation), TSelectionMode::FilesOnly);
}

}  // namespace vantrel
