#pragma once

#include <QString>

#include <vector>

#include "hide/HiddenConfig.h"
#include "operations/FilesIterationThread.h"

class QWidget;

namespace vantrel {

// The main window's pages, in the order of its notebook.
enum class TMainPage {
    Main = 0,
    EncryptionSettings = 1,
    ChooseFiles = 2,
    DecryptionSettings = 3,
    ShreddingSettings = 4,
    HiddenItems = 5,
    PictureHolder = 6,
    Finish = 7
};

// The wizard whose picture the choose-files and finish pages show.
enum class TWizardPicture { Encrypt, Decrypt, Shred, Hide, Show };

// The command buttons below the pages, as a wizard uses them.
class IWizardButtons {
public:
    // Next and Back shown, the Exit button captioned "&Cancel".
    virtual void EnterWizardMode() = 0;
    // Back and Next hidden, Next and Exit captioned as outside a wizard.
    virtual void LeaveWizardMode() = 0;
    virtual void SetNextCaption(const QString& caption) = 0;
    virtual void SetBackVisible(bool visible) = 0;
    // Next and the operation list, which could start a second run while one goes.
    virtual void EnableRunStarters(bool enabled) = 0;

protected:
    ~IWizardButtons() = default;
};

// The choose-files page: the files tree, its texts, the picture of the wizard and the
// main-password link.
class IChooseFilesPage {
public:
    // The tree afresh, with no tick.
    virtual void BuildDrivesTree() = 0;
    // On: folders list only encrypted files.
    virtual void SetDecryptFilter(bool on) = 0;
    virtual int CheckedCount() const = 0;
    // A copy of the root nodes for a worker run, taken on the GUI thread.
    virtual std::vector<TTreeNodeSnapshot> TreeSnapshot() const = 0;
    virtual void SetTexts(const QString& header, const QString& description) = 0;
    // The picture of the wizard, on this page and on the finish page.
    virtual void SetPicture(TWizardPicture picture) = 0;
    virtual void SetChangeMainPassLinkVisible(bool visible) = 0;

protected:
    ~IChooseFilesPage() = default;
};

class IEncryptionSettingsPage {
public:
    virtual QString Password() const = 0;
    virtual void FocusPassword() = 0;
    // The position in the algorithm list, or -1 when none is chosen.
    virtual int AlgorithmPosition() const = 0;
    virtual bool DeleteAfter() const = 0;
    virtual void SetDeleteAfter(bool on) = 0;

protected:
    ~IEncryptionSettingsPage() = default;
};

class IDecryptionSettingsPage {
public:
    virtual QString Password() const = 0;
    virtual bool DeleteAfter() const = 0;

protected:
    ~IDecryptionSettingsPage() = default;
};

class IShreddingSettingsPage {
public:
    // The position in the scheme list, or -1 when none is chosen.
    virtual int SchemePosition() const = 0;
    // What the page says about the storage of the selection; empty hides it.
    virtual void SetStorageWarning(const QString& text) = 0;

protected:
    ~IShreddingSettingsPage() = default;
};

class IHiddenItemsPage {
public:
    // One unticked row for each item, in this order.
    virtual void SetItems(const std::vector<THiddenItem>& items) = 0;
    // The items of the ticked rows, in list order.
    virtual std::vector<THiddenItem> TickedItems() const = 0;

protected:
    ~IHiddenItemsPage() = default;
};

// One row of the finish page's list of files left alone.
struct TFinishRow {
    QString text;
    QString toolTip;
};

class IFinishPage {
public:
    // Fills the page; an empty list of rows hides the list.
    virtual void SetResult(const QString& completedText, const QString& filesText,
                           const std::vector<TFinishRow>& skipped) = 0;

protected:
    ~IFinishPage() = default;
};

// What the wizards, the progress window and the worker's host need of the main window: its
// pages each through an interface of its own, so that only the window touches its controls.
class TWizardWindow {
public:
    virtual ~TWizardWindow() = default;

    virtual QWidget* Window() = 0;
    virtual void ShowPage(TMainPage page) = 0;
    virtual TMainPage CurrentPage() const = 0;
    // The window's own hint: the current step's title, shown in the status bar when the
    // pointer rests on nothing with a hint of its own.
    virtual void SetStepHint(const QString& hint) = 0;

    virtual IWizardButtons& Buttons() = 0;
    virtual IChooseFilesPage& ChooseFilesPage() = 0;
    virtual IEncryptionSettingsPage& EncryptionSettingsPage() = 0;
    virtual IDecryptionSettingsPage& DecryptionSettingsPage() = 0;
    virtual IShreddingSettingsPage& ShreddingSettingsPage() = 0;
    virtual IHiddenItemsPage& HiddenItemsPage() = 0;
    virtual IFinishPage& FinishPage() = 0;

    // The main-password loop: true once the right password was given (or a first one set),
    // false when the user cancels.
    virtual bool CheckMainPassword() = 0;
    // The set-new-main-password dialog, modal; cancelled, it leaves the main password as it was.
    virtual void AskNewMainPassword() = 0;
    // The per-file password dialog; true with the typed text when closed with OK.
    virtual bool AskOperationPassword(const QString& fileName, QString& password) = 0;
    // The settings pages' password fields, emptied (their text wiped) and masked again.
    virtual void ClearPasswordFields() = 0;
};

// What the main window needs of the wizard layer: the operation list, the Next, Back and Exit
// buttons act on the current wizard, and the first activation starts the program's work. The wizards decide
// what each press means; the window shows what they tell it.
class TWizardDriver {
public:
    virtual ~TWizardDriver() = default;

    // A click on operation list entry 0 to 4 (encrypt, decrypt, shred, hide, show).
    virtual void StartWizard(int position) = 0;
    virtual void Next() = 0;
    virtual void Back() = 0;
    // The Exit button, which reads "&Cancel" while a wizard goes: ends the current wizard and
    // returns false; with no wizard it returns true, and the window closes.
    virtual bool Exit() = 0;
    // The window's first activation, once it shows: what the store lacks is settled with the user
    // (a damaged store reported, a first main password asked for), then the wizards the command
    // line asks for are started.
    virtual void FirstActivation() = 0;
    // True while a worker run is active; nothing may start a second one.
    virtual bool IsRunActive() const = 0;
    // The window is closing: cancel a run, answer a pending dialog with Cancel, wait for the
    // worker. Returns when no worker is left.
    virtual void PrepareQuit() = 0;
};

}  // namespace vantrel
