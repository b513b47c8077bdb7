#include "wizard/ShowPath.h"

#include <QListWidget>

#include <exception>

#include "hide/HiddenConfig.h"
#include "operations/FilesIterationThread.h"
#include "operations/Operations.h"
#include "ui/MessageBox.h"
#include "wizard/WizardController.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

namespace {
constexpr int kItemTypeRole = Qt::UserRole;
constexpr int kItemPathRole = Qt::UserRole + 1;
}  // namespace

bool TShowPath::Admit(TWizardController& owner) { return owner.Window().CheckMainPassword(); }

TShowPath::TShowPath(TWizardController& owner) : TOperationPath(owner, TOwnWindowSetup{}) {
    EnterWizardMode();
    SetNextCaption("Show");
    SetStepHint("Showing_files_step1");
    CopyPicture("ShowBackImage");
    ShowPage(5);
    FillHiddenFilesList(*this);
    Steps.push_back(std::make_unique<TShowListOfHidden>(*this));
}

void FillHiddenFilesList(TOperationPath& path) {
    auto* list = path.Control<QListWidget>("HiddenFilesListBox");
    if (!list) return;
    list->clear();
    for (const auto& item : HiddenItemsStore->Items()) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.FilePath), list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        // The row stands for this item, wherever it is in the store when Show is pressed.
        row->setData(kItemTypeRole, int(item.ItemType));
        row->setData(kItemPathRole, QByteArray::fromStdString(item.FilePath));
    }
}

// Each ticked row shows the item it was listed for: other runs may have shown items since
// the list was filled, and positions in the store have moved.
void TShowListOfHidden::Next() {
    auto* list = Path.Control<QListWidget>("HiddenFilesListBox");
    if (!list) return;
    TShow show;
    int shown = 0;
    std::vector<TSkippedFile> skipped;
    for (int row = list->count() - 1; row >= 0; --row) {
        const QListWidgetItem* entry = list->item(row);
        if (entry->checkState() != Qt::Checked) continue;
        const THiddenItem item{std::uint8_t(entry->data(kItemTypeRole).toInt()),
                               entry->data(kItemPathRole).toByteArray().toStdString()};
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
    TWizardController& owner = Path.Owner();  // the wizard and this step end next
    const QString completed = QString::fromStdString(show.GetCompletedText());
    const QString verb = QString::fromStdString(show.GetDoneVerb());
    EndCurrentPath();
    owner.ShowFinishPage(completed, shown, verb, skipped);
}

}  // namespace vantrel
