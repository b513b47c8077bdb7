#include "wizard/ShowPath.h"

#include <exception>

#include "hide/HiddenConfig.h"
#include "operations/FilesIterationThread.h"
#include "operations/Operations.h"
#include "ui/MessageBox.h"
#include "wizard/WizardOwner.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

bool TShowPath::Admit(IWizardOwner& owner) { return owner.Window().CheckMainPassword(); }

TShowPath::TShowPath(IWizardOwner& owner) : TOperationPath(owner, TOwnWindowSetup{}) {
    EnterWizardMode();
    SetNextCaption("Show");
    SetStepHint("Showing_files_step1");
    Window().ChooseFilesPage().SetPicture(TWizardPicture::Show);
    ShowPage(TMainPage::HiddenItems);
    FillHiddenFilesList(*this);
    Steps.push_back(std::make_unique<TShowListOfHidden>(*this));
}

void FillHiddenFilesList(TOperationPath& path) {
    // vantrel-cli and other windows hide and show through the same file while this window is
    // open: the list is of what the file holds now. A file that cannot be read is reported and
    // the last reading listed.
    try {
        HiddenItemsStore->Reload();
    } catch (const std::exception& e) {
        TMessageBox::Error(path.Window().Window(), QString::fromUtf8(e.what()));
    }
    path.Window().HiddenItemsPage().SetItems(HiddenItemsStore->Items());
}

// Each ticked row shows the item it was listed for: other runs may have shown items since
// the list was filled, and positions in the store have moved.
void TShowListOfHidden::Next() {
    const std::vector<THiddenItem> ticked = Path.Window().HiddenItemsPage().TickedItems();
    TShow show;
    int shown = 0;
    std::vector<TSkippedFile> skipped;
    // The last ticked row first: the finish page lists what was left alone in that order.
    for (auto it = ticked.rbegin(); it != ticked.rend(); ++it) {
        const THiddenItem& item = *it;
        try {
            show.ResetResult();
            show.Item = item;
            show.ProcessFile(item.FilePath);
        } catch (const std::exception& e) {
            // The store could not be saved: the rows already shown left it, and the list
            // follows the store again.
            TMessageBox::Error(Path.Window().Window(), QString::fromStdString(item.FilePath + ": " + e.what()));
            FillHiddenFilesList(Path);
            return;
        }
        if (show.LastResult() == TItemResult::Done)
            ++shown;
        else
            skipped.push_back({item.FilePath, show.LastReason()});
    }
    IWizardOwner& owner = Path.Owner();  // the wizard and this step end next
    const QString completed = QString::fromStdString(show.GetCompletedText());
    const QString verb = QString::fromStdString(show.GetDoneVerb());
    EndCurrentPath();
    owner.ShowFinishPage(completed, shown, verb, skipped);
}

}  // namespace vantrel
