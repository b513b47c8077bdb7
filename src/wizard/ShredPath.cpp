#include "wizard/ShredPath.h"

#include "app/CmdLineActivate.h"
#include "base/PrintableText.h"
#include "operations/Operations.h"
#include "shred/ShredAlgorithms.h"
#include "shred/ShredStorage.h"
#include "ui/MessageBox.h"
#include "wizard/WizardOwner.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

namespace {

// The paths the ticks stand for: a ticked node whole, a partly ticked one by its children.
void CollectTicked(const TTreeNodeSnapshot& node, std::vector<std::string>& paths) {
    if (node.text == kPlaceholderNodeText) return;
    if (node.state == 1) {
        paths.push_back(node.path);
    } else if (node.state == 2) {
        for (const auto& child : node.children) CollectTicked(child, paths);
    }
}

// What the settings page says about where the selection lies; empty when nothing is known
// against overwriting there.
QString StorageWarning(TOperationPath& path) {
    std::vector<std::string> paths = CmdLineFiles();
    for (const auto& root : path.Window().ChooseFilesPage().TreeSnapshot()) CollectTicked(root, paths);
    std::string text;
    for (const auto& warning : ShredStorageWarnings(paths)) text += (text.empty() ? "" : "\n") + warning;
    return QString::fromStdString(PrintableMessage(text));
}

}  // namespace

const TOperationPathClass TShredPath::Class{"TShredPath", &TShredPath::GetCmdLineParameter,
                                            &TShredPath::ActivateOnCmdLine};

TShredPath::TShredPath(IWizardOwner& owner) : TOperationPath(owner) {
    Steps.push_back(std::make_unique<TShredChooseFiles>(*this));
    Steps.push_back(std::make_unique<TShredSettings>(*this));
    Window().ChooseFilesPage().SetPicture(TWizardPicture::Shred);
    SetStepHint("Shredding_files_step1");
    SetChooseFilesTexts("Choose_files_to_shred", "Choose_files_to_shred_full");
}

void TShredPath::ActivateOnCmdLine(IWizardOwner& owner) {
    TShredPath* path = StartPath<TShredPath>(owner);
    path->Next();
    owner.LoadCommandLineFiles();
    path->Window().ShreddingSettingsPage().SetStorageWarning(StorageWarning(*path));  // now with the handed-over paths
}

void TShredChooseFiles::Next() {
    Path.SetNextCaption("Shred");
    Path.SetStepHint("Shredding_files_step2");
    Path.Window().ShreddingSettingsPage().SetStorageWarning(StorageWarning(Path));
    Path.ShowPage(TMainPage::ShreddingSettings);
}

void TShredSettings::Back() {
    Path.SetNextCaption("Next_");
    Path.SetStepHint("Shredding_files_step1");
    Path.ShowPage(TMainPage::ChooseFiles);
}

// The files were chosen two pages ago; only storage where overwriting may not reach earlier
// copies of the data is asked about once more, with the page's warning in the question.
void TShredSettings::Next() {
    const int position = Path.Window().ShreddingSettingsPage().SchemePosition();
    if (position < 0 || position >= int(ShredAlgorithmList.size()) || Path.Owner().IsRunActive()) return;
    const QString warning = StorageWarning(Path);
    Path.Window().ShreddingSettingsPage().SetStorageWarning(warning);
    if (!warning.isEmpty()) {
        const QString question = warning + QStringLiteral("\n\n") + QString::fromStdString(ShredAnywayQuestion());
        if (TMessageBox::Question(Path.Window().Window(), question) != QMessageBox::Yes) return;
    }
    auto operation = std::make_unique<TShred>();
    operation->Scheme = ShredAlgorithmList[std::size_t(position)].get();
    Path.Owner().StartRun(std::move(operation), TSelectionMode::FilesOnly);
}

}  // namespace vantrel
