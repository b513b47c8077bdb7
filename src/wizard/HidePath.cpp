/*
 * Runs the hide wizard: a single choose-files step behind the main-password check, whose Next
 * hides the ticked whole items.
 */
#include "wizard/HidePath.h"

#include "operations/Operations.h"
#include "wizard/WizardOwner.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

// Set by each Admit call: true when the main-password check was cancelled.
bool HideRefused = false;

const TOperationPathClass THidePath::Class{"THidePath", &THidePath::GetCmdLineParameter, &THidePath::ActivateOnCmdLine};

bool THidePath::Admit(IWizardOwner& owner) {
    HideRefused = !owner.Window().CheckMainPassword();
    return !HideRefused;
}

// With its own window setup, the constructor enters wizard mode and captions Next "Hide" at once,
// since the one step is also the last.
THidePath::THidePath(IWizardOwner& owner) : TOperationPath(owner, TOwnWindowSetup{}) {
    EnterWizardMode();
    SetNextCaption("Hide");
    SetStepHint("Hiding_files_step1");
    Window().ChooseFilesPage().BuildDrivesTree();
    Window().ChooseFilesPage().SetPicture(TWizardPicture::Hide);
    ShowPage(TMainPage::ChooseFiles);
    Window().ChooseFilesPage().SetChangeMainPassLinkVisible(true);
    SetChooseFilesTexts("Choose_file_to_hide", "Choose_file_to_hide_full");
    Steps.push_back(std::make_unique<THideChooseFiles>(*this));
}

THidePath::~THidePath() { Window().ChooseFilesPage().SetChangeMainPassLinkVisible(false); }

// Nothing is asked after the main password: hiding starts at once.
void THidePath::ActivateOnCmdLine(IWizardOwner& owner) {
    // When StartPath gives no path, no files load and no run starts.
    if (!StartPath<THidePath>(owner)) return;
    owner.LoadCommandLineFiles();
    owner.StartRun(std::make_unique<THide>(), TSelectionMode::WholeItems);
}

void THideChooseFiles::Next() { Path.Owner().StartRun(std::make_unique<THide>(), TSelectionMode::WholeItems); }

}  // namespace vantrel
