/*
 * Sets up the encrypt wizard with the choose-files step and the settings step, in that order. The
 * settings step starts an encryption run from the page's password, algorithm and delete-after
 * choice. When started from the command line, the path skips straight to the settings page and
 * hides Back.
 */
#include "wizard/EncryptPath.h"

#include "operations/Operations.h"
#include "platform/CodePage.h"
#include "ui/MessageBox.h"
#include "ui/PasswordFields.h"
#include "wizard/WizardOwner.h"

namespace vantrel {

const TOperationPathClass TEncryptPath::Class{"TEncryptPath", &TEncryptPath::GetCmdLineParameter,
                                              &TEncryptPath::ActivateOnCmdLine};

TEncryptPath::TEncryptPath(IWizardOwner& owner) : TOperationPath(owner) {
    Steps.push_back(std::make_unique<TEncryptChooseFiles>(*this));
    Steps.push_back(std::make_unique<TEncryptSettings>(*this));
    Window().ChooseFilesPage().SetPicture(TWizardPicture::Encrypt);
    SetStepHint("Encrypting_files_step1");
    SetChooseFilesTexts("Choose_files_to_encrypt", "Choose_files_to_encrypt_full");
}

void TEncryptPath::ActivateOnCmdLine(IWizardOwner& owner) {
    TEncryptPath* path = StartPath<TEncryptPath>(owner);
    path->Next();
    // Back is hidden, so a command-line run stays on the settings page.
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
    // The empty-password check comes before the run check, so the user is told even while a run
    // goes.
    if (password.isEmpty()) {
        TMessageBox::Information(Path.Window().Window(), ConstantText("Enter_password_first"));
        page.FocusPassword();
        return;
    }
    if (Path.Owner().IsRunActive()) return;
    auto operation = MakeEncryption(page.AlgorithmPosition(), PasswordBytes(password), page.DeleteAfter());
    // When MakeEncryption gives no operation, nothing starts.
    if (operation) Path.Owner().StartRun(std::move(operation), TSelectionMode::FilesOnly);
}

}  // namespace vantrel
