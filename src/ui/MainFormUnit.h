#pragma once

#include <QWidget>

#include "ui/PageFrame.h"
#include "ui/WizardPages.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class TChangeMainPassForm;
class TChooseFilesPage;
class TDecryptionSettingsPage;
class TEncryptionSettingsPage;
class TFilesTreeView;
class TFinishPage;
class THiddenItemsPage;
class TMainPassForm;
class TOperationPassForm;
class TOperationsListBox;
class TShreddingSettingsPage;

// The program's main window, created once after StartUp and kept for the whole run: a
// notebook of eight pages addressed by index (each page a unit of its own), the command
// buttons below it and a status line. The wizards drive it through TWizardWindow and the page
// interfaces it hands out, and never touch its controls themselves. Closing it ends the event
// loop.
class TMainForm : public QWidget, public TWizardWindow, private IWizardButtons {
    Q_OBJECT

public:
    // The default client size; the window grows where its texts need more room.
    static constexpr int ClientWidth = kMainClientWidth;
    static constexpr int ClientHeight = 475;

    // The notebook's indexes, the same as TMainPage's.
    enum TPage {
        PageMain = int(TMainPage::Main),
        PageEncrypt = int(TMainPage::EncryptionSettings),
        PageChooseFiles = int(TMainPage::ChooseFiles),
        PageDecrypt = int(TMainPage::DecryptionSettings),
        PageShred = int(TMainPage::ShreddingSettings),
        PageHiddenList = int(TMainPage::HiddenItems),
        PagePictures = int(TMainPage::PictureHolder),
        PageFinish = int(TMainPage::Finish)
    };

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetWizardDriver(TWizardDriver* driver) { driver_ = driver; }

    // TWizardWindow
    QWidget* Window() override { return this; }
    void ShowPage(TMainPage page) override { ShowPage(int(page)); }
    TMainPage CurrentPage() const override { return TMainPage(PageIndex()); }
    void SetStepHint(const QString& hint) override;
    IWizardButtons& Buttons() override { return *this; }
    IChooseFilesPage& ChooseFilesPage() override;
    IEncryptionSettingsPage& EncryptionSettingsPage() override;
    IDecryptionSettingsPage& DecryptionSettingsPage() override;
    IShreddingSettingsPage& ShreddingSettingsPage() override;
    IHiddenItemsPage& HiddenItemsPage() override;
    IFinishPage& FinishPage() override;
    bool CheckMainPassword() override;
    void AskNewMainPassword() override;
    bool AskOperationPassword(const QString& fileName, QString& password) override;
    void ClearPasswordFields() override;

    // The files tree, of the choose-files page.
    void BuildDrivesTree();
    int CheckedCount() const;
    // What the shred settings page says about the storage of the selection; empty hides it.
    void SetShredStorageWarning(const QString& text);

    // The notebook by index, as TPage counts.
    void ShowPage(int index);
    int PageIndex() const;

    TFilesTreeView* FilesTree() const;
    // What the status line shows now.
    QString StatusText() const;
    // Resizes the window to fit its texts, never below the default client size.
    void FitWindowToContents();
    void ShowHelpFile();
    // Moves the centred window down and right by a step for each program window opened before
    // it, wrapping within the screen, so that a second window does not hide the first.
    void CascadeAfter(int windowsBefore);
    static constexpr int CascadeStep = 32;

signals:
    // The options dialog is wanted, on its "About" page or its first one.
    void OptionsRequested(bool aboutPage);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IWizardButtons
    void EnterWizardMode() override;
    void LeaveWizardMode() override;
    void SetNextCaption(const QString& caption) override;
    void SetBackVisible(bool visible) override;
    void EnableRunStarters(bool enabled) override;

    void CreateMainPage();
    void CreatePicturePage();
    void CreateButtonPanel();
    QPushButton* NewPanelButton(const QString& name, const QString& caption, const QString& hint,
                                const QString& picture);
    void FormCreate();
    void LoadPictures();
    void ShowPicture(TWizardPicture picture);
    void ShowResultPage();

    void FormActivate();
    void OperationsListBoxClick(int position);
    void NextButtonClick();
    void BackButtonClick();
    void ExitButtonClick();
    void FinishButtonClick();
    void ChangeMainPassLabel1Click();
    void UpdateStatusText();

    TMainPassForm& MainPassDialog();
    TChangeMainPassForm& ChangeMainPassDialog();
    TOperationPassForm& OperationPassDialog();

    TWizardDriver* driver_ = nullptr;
    QStackedWidget* Notebook = nullptr;
    TOperationsListBox* OperationsListBox = nullptr;
    TEncryptionSettingsPage* encryptPage_ = nullptr;
    TChooseFilesPage* chooseFilesPage_ = nullptr;
    TDecryptionSettingsPage* decryptPage_ = nullptr;
    TShreddingSettingsPage* shredPage_ = nullptr;
    THiddenItemsPage* hiddenPage_ = nullptr;
    TFinishPage* finishPage_ = nullptr;
    QObject* PasswordOpenDialog = nullptr;
    QWidget* ButtonPanel = nullptr;
    QPushButton* OptionsButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* ExitButton = nullptr;
    QPushButton* FinishButton = nullptr;
    QLabel* StatusBar = nullptr;

    QString appHint_;     // the status tip of the control under the pointer
    QString windowHint_;  // the current wizard step
    bool activatedOnce_ = false;
    bool closing_ = false;
    bool fitting_ = false;
    bool startPending_ = false;
    bool stepButtonHadFocus_ = false;  // the last step's button, when the run started
    QStringList pictureErrors_;
};

}  // namespace vantrel
