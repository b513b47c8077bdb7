/*
 * Runs the wizards: the base constructor puts the window into wizard mode on a fresh choose-files
 * page, and the destructor returns it to the main page. Next and Back hand the press to the
 * current step, then move the position. A global list maps command-line switches to wizard kinds,
 * and a global pointer owns the wizard in progress, which EndCurrentPath deletes.
 */
#include "wizard/OperationPathes.h"

#include <QPointer>

#include "i18n/LangConstants.h"
#include "wizard/WizardOwner.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

namespace {

// Null until the first RegisterPath or CreatePathRegistry; while it is null, no switch is found.
std::vector<TOperationPathClass>* g_pathRegistry = nullptr;
TOperationPath* g_currentPath = nullptr;

}  // namespace

TOperationPath::TOperationPath(IWizardOwner& owner) : owner_(owner) {
    EnterWizardMode();
    Window().ChooseFilesPage().BuildDrivesTree();  // no tick of an earlier wizard survives
    ShowPage(TMainPage::ChooseFiles);
}

TOperationPath::TOperationPath(IWizardOwner& owner, TOwnWindowSetup) : owner_(owner) {}

TOperationPath::~TOperationPath() {
    Steps.clear();
    Window().Buttons().LeaveWizardMode();
    ShowPage(TMainPage::Main);
    Window().SetStepHint(QString());
    // Finished, cancelled or failed: the typed password leaves with the wizard, and the next
    // one starts with empty, masked fields.
    Window().ClearPasswordFields();
    owner_.WizardEnded();
}

TWizardWindow& TOperationPath::Window() const { return owner_.Window(); }

void TOperationPath::Next() {
    const int count = int(Steps.size());
    if (CurrentStep < count) {
        // A step's Next may end the wizard and delete this object; the guard turns null then, and
        // no member is read afterwards.
        QPointer<TOperationPath> self(this);
        Steps[std::size_t(CurrentStep)]->Next();
        if (!self) return;  // the step ended the wizard
    }
    // With two steps, Next on step 0 moves to step 1; on step 1 the last step's Next runs again
    // and the position stays at 1.
    if (CurrentStep < count - 1) ++CurrentStep;
}

void TOperationPath::Back() {
    if (CurrentStep >= 0 && CurrentStep < int(Steps.size())) {
        QPointer<TOperationPath> self(this);
        Steps[std::size_t(CurrentStep)]->Back();
        if (!self) return;
    }
    if (CurrentStep <= 0) {
        // The current wizard ends through EndCurrentPath, so the global pointer never dangles; one
        // that is not current is deleted directly.
        if (CurrentPath() == this)
            EndCurrentPath();
        else
            delete this;
        return;
    }
    --CurrentStep;
}

void TOperationPath::EnterWizardMode() { Window().Buttons().EnterWizardMode(); }

void TOperationPath::SetStepHint(std::string_view constant) { Window().SetStepHint(ConstantText(constant)); }

void TOperationPath::SetNextCaption(std::string_view constant) {
    Window().Buttons().SetNextCaption(ConstantText(constant));
}

void TOperationPath::SetChooseFilesTexts(std::string_view header, std::string_view description) {
    Window().ChooseFilesPage().SetTexts(ConstantText(header), ConstantText(description));
}

void TOperationPath::ShowPage(TMainPage page) { Window().ShowPage(page); }

std::string_view NextRefusal(TMainPage page, int checkedCount) {
    return page == TMainPage::ChooseFiles && checkedCount < 1 ? "Please_select_files" : std::string_view();
}

void CreatePathRegistry() {
    delete g_pathRegistry;
    g_pathRegistry = new std::vector<TOperationPathClass>;
}

void FreePathRegistry() {
    delete g_pathRegistry;
    g_pathRegistry = nullptr;
}

void RegisterPath(const TOperationPathClass& pathClass) {
    if (!g_pathRegistry) CreatePathRegistry();
    g_pathRegistry->push_back(pathClass);
}

const TOperationPathClass* FindPathByParameter(std::string_view text) {
    if (!g_pathRegistry) return nullptr;
    for (const auto& pathClass : *g_pathRegistry)
        if (pathClass.GetCmdLineParameter() == text) return &pathClass;
    return nullptr;
}

TOperationPath* CurrentPath() { return g_currentPath; }

void SetCurrentPath(std::unique_ptr<TOperationPath> path) {
    // A different wizard that is still current is destroyed first; the same object passed again is
    // simply kept.
    if (g_currentPath && g_currentPath != path.get()) EndCurrentPath();
    g_currentPath = path.release();
}

void AbandonCurrentPath() { g_currentPath = nullptr; }

void EndCurrentPath() {
    // Cleared first: the destructor's work may look at CurrentPath.
    TOperationPath* ending = g_currentPath;
    g_currentPath = nullptr;
    delete ending;
}

}  // namespace vantrel
