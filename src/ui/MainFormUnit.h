#pragma once

#include <QWidget>

#include <memory>

#include "ui/WizardPages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vantrel {

class TChangeMainPassForm;
class TFilesTreeView;
class TMainPassForm;
class TOperationPassForm;
class TOperationsListBox;

// The program's main window, created once after StartUp and kept for the whole run: a
// notebook of eight pages addressed by index, the command buttons below it and a status
// line. The wizards drive it through TWizardWindow and the page interfaces it hands out, and
// never touch its controls themselves. Closing it ends the event loop.
class TMainForm : public QWidget,
                  public TWizardWindow,
                  private IWizardButtons,
                  private IChooseFilesPage,
                  private IShreddingSettingsPage,
                  private IHiddenItemsPage,
                  private IFinishPage {
    Q_OBJECT

public:
    // The default client size; the window grows where its texts need more room.
    static constexpr int ClientWidth = 698;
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
    IChooseFilesPage& ChooseFilesPage() override { return *this; }
    IEncryptionSettingsPage& EncryptionSettingsPage() override;
    IDecryptionSettingsPage& DecryptionSettingsPage() override;
    IShreddingSettingsPage& ShreddingSettingsPage() override { return *this; }
    IHiddenItemsPage& HiddenItemsPage() override { return *this; }
    IFinishPage& FinishPage() override { return *this; }
    // The files tree, of the choose-files page.
    void BuildDrivesTree() override;
    void SetDecryptFilter(bool on) override;
    int CheckedCount() const override;
    std::vector<TTreeNodeSnapshot> TreeSnapshot() const override;

    bool CheckMainPassword() override;
    bool AskOperationPassword(const QString& fileName, QString& password) override;
    void ClearPasswordFields() override;
    // What the shred settings page says about the storage of the selection; empty hides it.
    void SetShredStorageWarning(const QString& text);

    // The notebook by index, as TPage counts.
    void ShowPage(int index);
    int PageIndex() const;

    TFilesTreeView* FilesTree() const { return FilesTreeView; }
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
    class TEncryptionSettings;
    class TDecryptionSettings;

    // IWizardButtons
    void EnterWizardMode() override;
    void LeaveWizardMode() override;
    void SetNextCaption(const QString& caption) override;
    void SetBackVisible(bool visible) override;
    void EnableRunStarters(bool enabled) override;
    // IChooseFilesPage
    void SetTexts(const QString& header, const QString& description) override;
    void SetPicture(TWizardPicture picture) override;
    void SetChangeMainPassLinkVisible(bool visible) override;
    // IShreddingSettingsPage
    int SchemePosition() const override;
    void SetStorageWarning(const QString& text) override { SetShredStorageWarning(text); }
    // IHiddenItemsPage
    void SetItems(const std::vector<THiddenItem>& items) override;
    std::vector<THiddenItem> TickedItems() const override;
    // IFinishPage
    void SetResult(const QString& completedText, const QString& filesText,
                   const std::vector<TFinishRow>& skipped) override;

    QWidget* NewPage(const QString& pictureName, QVBoxLayout*& content);
    void CreateMainPage();
    void CreateEncryptPage();
    void CreateChooseFilesPage();
    void CreateDecryptPage();
    void CreateShredPage();
    void CreateHiddenListPage();
    void CreatePicturePage();
    void CreateFinishPage();
    void CreateButtonPanel();
    QPushButton* NewPanelButton(const QString& name, const QString& caption, const QString& hint,
                                const QString& picture);
    void NameLoadButton(QPushButton* button);
    QLabel* NewChangePassLink(const QString& name, const QString& text, QWidget* parent);
    void FormCreate();
    void LoadPictures();
    void FillSettingsControls();

    void FormActivate();
    void OperationsListBoxClick(int position);
    void NextButtonClick();
    void BackButtonClick();
    void ExitButtonClick();
    void FinishButtonClick();
    void ChangeMainPassLabel1Click();
    void EncryptAlgorithmComboBoxChange(int index);
    void ShredAlgorithmComboBoxChange(int index);
    void UpdateStatusText();

    TMainPassForm& MainPassDialog();
    TChangeMainPassForm& ChangeMainPassDialog();
    TOperationPassForm& OperationPassDialog();

    TWizardDriver* driver_ = nullptr;
    std::unique_ptr<TEncryptionSettings> encryptionSettings_;
    std::unique_ptr<TDecryptionSettings> decryptionSettings_;
    QStackedWidget* Notebook = nullptr;
    TOperationsListBox* OperationsListBox = nullptr;
    TFilesTreeView* FilesTreeView = nullptr;
    QComboBox* EncryptAlgorithmComboBox = nullptr;
    QComboBox* ShredAlgorithmComboBox = nullptr;
    QLabel* AlgorithmChooseLabel = nullptr;
    QLabel* ShredAlgorithmDecsLabel = nullptr;
    QLabel* ShredStorageWarningLabel = nullptr;
    QLineEdit* EncryptPasswordEdit = nullptr;
    QLineEdit* DecryptPasswordEdit = nullptr;
    QListWidget* SkippedFilesListBox = nullptr;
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
