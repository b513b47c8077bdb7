/*
 * The program's main window: a stacked notebook of wizard pages, a row of panel buttons under it
 * and a status label at the bottom. The constructor builds the pages in page-index order, then
 * FormCreate loads the pictures, fills the lists, sizes the window and centres it. Button clicks
 * and the list's choice are passed to driver_, which runs the wizard and calls back through the
 * page accessors and the mode setters such as EnterWizardMode. The flags closing_, startPending_,
 * fitting_ and activatedOnce_ keep closing, starting, sizing and first activation from running
 * twice.
 */
#include "ui/MainFormUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/AppFolders.h"
#include "app/InitFinal.h"
#include "ui/AccessibleNames.h"
#include "ui/ChangeMainPassFormUnit.h"
#include "ui/FilesPages.h"
#include "ui/MainPassFormUnit.h"
#include "ui/OperationPassFormUnit.h"
#include "ui/OperationsListBox.h"
#include "ui/PasswordField.h"
#include "ui/Pictures.h"
#include "ui/QtText.h"
#include "ui/SettingsPages.h"
#include "ui/WindowLayout.h"

namespace vantrel {

namespace {

// Short local name for ConstantText, used for the button captions that the wizard mode changes.
QString Constant(const char* name) { return ConstantText(name); }

// The panel's buttons are flat, and a flat button gets no focus frame from the style: once the
// keyboard has moved the focus in the window, the button holding it draws the frame itself.
class TPanelButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        // The frame is drawn only after the keyboard has moved the focus in this window, so a
        // button focused by a mouse click shows no frame.
        if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        // Inset by 2 pixels on each side, so a 100x30 button gets a 96x26 frame at (2,2), inside
        // the flat button's area.
        frame.rect = rect().adjusted(2, 2, -2, -2);
        frame.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
};

}  // namespace

// The fixed-size hint matches FitWindowToContents, which later fixes the window at the size its
// contents need.
TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("MainForm"));
    // White window colour for every child that inherits the palette; autoFillBackground makes the
    // window actually paint it.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    root->addWidget(Notebook, 1);

    // A plain QObject whose dynamic properties "title" and "filter" hold the password file
    // dialog's texts, so the language controller can translate them by property path; both
    // settings pages receive it.
    PasswordOpenDialog = new QObject(this);
    PasswordOpenDialog->setObjectName(QStringLiteral("PasswordOpenDialog"));
    PasswordOpenDialog->setProperty("title", QStringLiteral("Choose file which content will be used as password"));
    PasswordOpenDialog->setProperty("filter", QStringLiteral("Text files (*.TXT)|*.txt| All files|*.*"));

    // In the order of TMainPage.
    CreateMainPage();
    // ShowPage compares indices with PageMain, PageEncrypt and PageDecrypt, so moving any
    // addWidget call here changes which page those names select.
    encryptPage_ = new TEncryptionSettingsPage(PasswordOpenDialog, Notebook);
    Notebook->addWidget(encryptPage_);
    chooseFilesPage_ = new TChooseFilesPage(Notebook);
    Notebook->addWidget(chooseFilesPage_);
    connect(chooseFilesPage_, &TChooseFilesPage::PictureWanted, this, &TMainForm::ShowPicture);
    // The files page and the hidden items page both route their request to the same slot, which
    // opens the change-password dialog.
    connect(chooseFilesPage_, &TChooseFilesPage::ChangeMainPassRequested, this, &TMainForm::ChangeMainPassLabel1Click);
    decryptPage_ = new TDecryptionSettingsPage(PasswordOpenDialog, Notebook);
    Notebook->addWidget(decryptPage_);
    shredPage_ = new TShreddingSettingsPage(Notebook);
    Notebook->addWidget(shredPage_);
    hiddenPage_ = new THiddenItemsPage(Notebook);
    Notebook->addWidget(hiddenPage_);
    connect(hiddenPage_, &THiddenItemsPage::ChangeMainPassRequested, this, &TMainForm::ChangeMainPassLabel1Click);
    CreatePicturePage();
    finishPage_ = new TFinishPage(Notebook);
    Notebook->addWidget(finishPage_);
    connect(finishPage_, &TFinishPage::ResultShown, this, &TMainForm::ShowResultPage);
    CreateButtonPanel();

    // Plain text, so hints shown by UpdateStatusText are never read as rich text.
    StatusBar = new QLabel(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setMinimumHeight(24);
    StatusBar->setIndent(6);
    StatusBar->setFrameShape(QFrame::Panel);
    StatusBar->setFrameShadow(QFrame::Sunken);
    StatusBar->setTextFormat(Qt::PlainText);
    root->addWidget(StatusBar);

    // F1 and the help button show the help file; the window's context menu stands in for the
    // title-bar "?" button that this desktop does not offer.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TMainForm::ShowHelpFile);
    // Emits the same signal as the options button, with true instead of false.
    auto* about = new QAction(QStringLiteral("About Vantrel"), this);
    about->setObjectName(QStringLiteral("CaptionButton"));
    connect(about, &QAction::triggered, this, [this] { emit OptionsRequested(true); });
    addAction(about);
    // With ActionsContextMenu, the actions added to this widget make up its right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Runs last because it reads the pages, the button panel and the status bar, which all exist
    // only by now.
    FormCreate();
}

TMainForm::~TMainForm() = default;

namespace {

// The main page and the picture holder: a page frame filled from outside.
class TPlainPage : public TPageFrame {
public:
    using TPageFrame::Column;
    using TPageFrame::Content;
    using TPageFrame::TPageFrame;
};

}  // namespace

void TMainForm::CreateMainPage() {
    auto* page = new TPlainPage(QStringLiteral("MainBackImage"), Notebook);
    Notebook->addWidget(page);
    QVBoxLayout* content = page->Content();
    QWidget* column = page->Column();
    QLabel* label1 = NewBoldLabel(QStringLiteral("Label1"), QStringLiteral("What would you like to do?"), column);
    OperationsListBox = new TOperationsListBox(column);
    // The buddy lets the label's shortcut move the focus to the list.
    label1->setBuddy(OperationsListBox);
    FollowCaption(label1);
    // The choice goes through OperationsListBoxClick, which starts the wizard after a short delay.
    connect(OperationsListBox, &TOperationsListBox::OperationChosen, this, &TMainForm::OperationsListBoxClick);
    content->addWidget(label1);
    content->addWidget(OperationsListBox);
    content->addWidget(
        NewWrappedLabel(QStringLiteral("Label2"), QStringLiteral("Select desired action from the list above"), column));
    content->addStretch(1);
}

// The picture page has only its background label; the stretch leaves the rest of the page empty.
void TMainForm::CreatePicturePage() {
    auto* page = new TPlainPage(QStringLiteral("HideBackImage"), Notebook);
    Notebook->addWidget(page);
    page->Content()->addStretch(1);
}

QPushButton* TMainForm::NewPanelButton(const QString& name, const QString& caption, const QString& hint,
                                       const QString& picture) {
    // TPanelButton draws its own focus frame, which a flat button would otherwise lack.
    auto* button = new TPanelButton(caption, ButtonPanel);
    button->setObjectName(name);
    button->setFlat(true);
    // An auto-default button is pressed by Return while it holds the focus.
    button->setAutoDefault(true);
    button->setIcon(LoadIcon(QStringLiteral("buttons/") + picture));
    button->setIconSize(QSize(16, 16));
    // An icon-only button (empty caption, here Options) gets 30x30 as its minimum, a captioned one
    // 100x30.
    button->setMinimumSize(caption.isEmpty() ? QSize(30, 30) : QSize(100, 30));
    // An empty hint sets none, as for Finish.
    if (!hint.isEmpty()) SetHint(button, hint);
    FollowCaption(button);
    return button;
}

void TMainForm::CreateButtonPanel() {
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(13, 6, 7, 6);
    row->setSpacing(5);
    OptionsButton = NewPanelButton(QStringLiteral("OptionsButton"), QString(), QStringLiteral("Show Options dialog"),
                                   QStringLiteral("btn-options.png"));
    HelpButton = NewPanelButton(QStringLiteral("HelpButton"), QStringLiteral("Help"), QStringLiteral("Show Help file"),
                                QStringLiteral("btn-help.png"));
    HelpButton->setMinimumWidth(90);
    BackButton = NewPanelButton(QStringLiteral("BackButton"), QStringLiteral("Back"),
                                QStringLiteral("Show previous step"), QStringLiteral("btn-back.png"));
    NextButton = NewPanelButton(QStringLiteral("NextButton"), QStringLiteral("Next"), QStringLiteral("Show next step"),
                                QStringLiteral("btn-next.png"));
    NextButton->setLayoutDirection(Qt::RightToLeft);  // its picture right of the caption
    ExitButton = NewPanelButton(QStringLiteral("ExitButton"), QStringLiteral("Exit"), QStringLiteral("Exit"),
                                QStringLiteral("btn-exit.png"));
    FinishButton = NewPanelButton(QStringLiteral("FinishButton"), QStringLiteral("Finish"), QString(),
                                  QStringLiteral("btn-finish.png"));
    row->addWidget(OptionsButton);
    row->addWidget(HelpButton);
    // The gaps take what the buttons leave, in the default window's proportions; they ask for
    // no room of their own, so a long caption (a translated step button) widens its button
    // instead of being squeezed by them.
    row->addStretch(177);
    row->addWidget(BackButton);
    row->addSpacing(1);
    row->addWidget(NextButton);
    row->addStretch(70);
    // Finish takes Exit's place and shows whenever Exit is hidden.
    auto* slot = new QGridLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addWidget(FinishButton, 0, 0);
    slot->addWidget(ExitButton, 0, 0);
    row->addLayout(slot);
    BackButton->hide();
    NextButton->hide();
    FinishButton->hide();
    // The filter watches Exit being shown or hidden and makes Finish do the opposite.
    ExitButton->installEventFilter(this);
    // layout() is the root column; the panel goes after the notebook and before the status bar,
    // which the constructor adds only after this call.
    layout()->addWidget(ButtonPanel);

    connect(OptionsButton, &QPushButton::clicked, this, [this] { emit OptionsRequested(false); });
    connect(HelpButton, &QPushButton::clicked, this, &TMainForm::ShowHelpFile);
    connect(BackButton, &QPushButton::clicked, this, &TMainForm::BackButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TMainForm::NextButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &TMainForm::ExitButtonClick);
    connect(FinishButton, &QPushButton::clicked, this, &TMainForm::FinishButtonClick);

    // Keyboard order along the panel, left to right, with Finish after Exit.
    setTabOrder(OptionsButton, HelpButton);
    setTabOrder(HelpButton, BackButton);
    setTabOrder(BackButton, NextButton);
    setTabOrder(NextButton, ExitButton);
    setTabOrder(ExitButton, FinishButton);
}

void TMainForm::FormCreate() {
    ShowPage(PageMain);
    setWindowTitle(ToQString(ProductName));
    LoadPictures();
    encryptPage_->FillAlgorithms();
    shredPage_->FillSchemes();
    // ClientWidth and ClientHeight are the smallest size; FitWindowToContents only raises it.
    resize(ClientWidth, ClientHeight);
    FitWindowToContents();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The rectangle has the client size, so the centring leaves the title bar and frame out of
        // the measure.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Shifts the window right and down by offset = CascadeStep * windowsBefore, wrapping inside the
// free room. With area left 0, room 500, x 100 and offset 450, x becomes (100 + 450) % 501 = 49. A
// window that fills or exceeds the area stays at its left or top edge.
void TMainForm::CascadeAfter(int windowsBefore) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (windowsBefore <= 0 || !screen) return;
    const QRect area = screen->availableGeometry();
    const int offset = CascadeStep * windowsBefore;
    // Past the screen's edge the cascade starts again at its top-left corner.
    const auto wrap = [offset](int at, int start, int room) {
        return room <= 0 ? start : start + (at - start + offset) % (room + 1);
    };
    move(wrap(x(), area.left(), area.width() - width()), wrap(y(), area.top(), area.height() - height()));
}

// Each control name is paired with the file of its background picture.
void TMainForm::LoadPictures() {
    static const char* const kPictures[][2] = {
        {"MainBackImage", "MainForm.jpg"}, {"EncryptBackImage", "Encrypt.jpg"}, {"DecryptBackImage", "Decrypt.jpg"},
        {"ShredBackImage", "Shred.jpg"},   {"HideBackImage", "Hide.jpg"},       {"ShowBackImage", "Show.jpg"},
    };
    for (const auto& [control, file] : kPictures) {
        auto* label = findChild<QLabel*>(QLatin1String(control));
        // A picture that fails to load throws; its message is kept for FormActivate to show, and
        // the remaining pictures still load.
        try {
            label->setPixmap(LoadPicture(QLatin1String(file)));
        } catch (const std::exception& e) {
            pictureErrors_.append(QString::fromUtf8(e.what()));
        }
    }
}

void TMainForm::FitWindowToContents() {
    // setFixedSize below raises a layout request that comes back here through event(); the flag
    // stops that re-entry.
    if (fitting_) return;
    fitting_ = true;
    // Width is the largest of ClientWidth, the button panel's minimum and each page's minimum
    // width.
    int width = std::max(ClientWidth, ItemMinWidth(layout()->itemAt(layout()->indexOf(ButtonPanel))));
    for (int i = 0; i < Notebook->count(); ++i) width = std::max(width, LayoutMinWidth(Notebook->widget(i)->layout()));
    // Each page is measured at the window's width, its wrapped labels included.
    int pagesHeight = 0;
    for (int i = 0; i < Notebook->count(); ++i)
        pagesHeight = std::max(pagesHeight, LayoutHeightForWidth(Notebook->widget(i)->layout(), width));
    // Height adds the panel and status bar to the tallest page; pages 380, panel 42 and status 24
    // give 446, kept unless ClientHeight is larger.
    const int rest = ButtonPanel->minimumSizeHint().height() + StatusBar->minimumSizeHint().height();
    const QSize wanted(width, std::max(ClientHeight, pagesHeight + rest));
    // Setting only on a change avoids another layout request with nothing new to fit.
    if (size() != wanted || minimumSize() != wanted) setFixedSize(wanted);
    fitting_ = false;
}

void TMainForm::ShowPage(int index) {
    Notebook->setCurrentIndex(index);
    // The wizard's buttons that held the focus are hidden by now, and it would fall onto Exit,
    // where the next Return ends the program: the main page's keyboard control is the list.
    if (index == PageMain && OperationsListBox) OperationsListBox->setFocus(Qt::OtherFocusReason);
    // A settings page with a password field is entered to type the password: keys typed at
    // once must not change the algorithm above it.
    if (index == PageEncrypt && encryptPage_) encryptPage_->Field().Focus();
    if (index == PageDecrypt && decryptPage_) decryptPage_->Field().Focus();
}
int TMainForm::PageIndex() const { return Notebook->currentIndex(); }

// The step's hint is shown only while no control's status tip is being shown, as UpdateStatusText
// decides.
void TMainForm::SetStepHint(const QString& hint) {
    windowHint_ = hint;
    UpdateStatusText();
}

// These accessors dereference pages made in the constructor, so they are valid for the window's
// whole life.
IChooseFilesPage& TMainForm::ChooseFilesPage() { return *chooseFilesPage_; }
IEncryptionSettingsPage& TMainForm::EncryptionSettingsPage() { return *encryptPage_; }
IDecryptionSettingsPage& TMainForm::DecryptionSettingsPage() { return *decryptPage_; }
IShreddingSettingsPage& TMainForm::ShreddingSettingsPage() { return *shredPage_; }
IHiddenItemsPage& TMainForm::HiddenItemsPage() { return *hiddenPage_; }
IFinishPage& TMainForm::FinishPage() { return *finishPage_; }

void TMainForm::BuildDrivesTree() { chooseFilesPage_->BuildDrivesTree(); }
int TMainForm::CheckedCount() const { return chooseFilesPage_->CheckedCount(); }
TFilesTreeView* TMainForm::FilesTree() const { return chooseFilesPage_->Tree(); }
void TMainForm::SetShredStorageWarning(const QString& text) { shredPage_->SetStorageWarning(text); }

// When MainPassForm is null a new form is created with this window as its Qt parent, which then
// owns it.
TMainPassForm& TMainForm::MainPassDialog() { return MainPassForm ? *MainPassForm : *new TMainPassForm(this); }
TChangeMainPassForm& TMainForm::ChangeMainPassDialog() {
    return ChangeMainPassForm ? *ChangeMainPassForm : *new TChangeMainPassForm(this);
}
TOperationPassForm& TMainForm::OperationPassDialog() {
    return OperationPassForm ? *OperationPassForm : *new TOperationPassForm(this);
}

// The namespace qualifier calls the free function, not this member of the same name.
bool TMainForm::CheckMainPassword() { return vantrel::CheckMainPassword(MainPassDialog()); }

void TMainForm::AskNewMainPassword() { ChangeMainPassDialog().exec(); }

bool TMainForm::AskOperationPassword(const QString& fileName, QString& password) {
    return OperationPassDialog().Ask(fileName, password);
}

void TMainForm::ClearPasswordFields() {
    encryptPage_->Field().Clear();
    decryptPage_->Field().Clear();
}

void TMainForm::EnterWizardMode() {
    NextButton->setVisible(true);
    BackButton->setVisible(true);
    // In wizard mode Exit is labelled Cancel; LeaveWizardMode restores Exit and Next's captions.
    SetCaption(ExitButton, Constant("Cancel"));
}

void TMainForm::LeaveWizardMode() {
    BackButton->setVisible(false);
    NextButton->setVisible(false);
    SetCaption(NextButton, Constant("Next_"));
    SetCaption(ExitButton, Constant("Exit"));
}

void TMainForm::SetNextCaption(const QString& caption) { SetCaption(NextButton, caption); }

void TMainForm::SetBackVisible(bool visible) { BackButton->setVisible(visible); }

// Disabling the step's button passes the keyboard focus on, to Cancel, where Return would end the
// wizard; a run that leaves the wizard on its step gives the focus back.
void TMainForm::EnableRunStarters(bool enabled) {
    // The focus is recorded only when disabling, before setEnabled(false) moves it away; enabling
    // restores it only if Next is still shown.
    if (!enabled) stepButtonHadFocus_ = NextButton->hasFocus();
    NextButton->setEnabled(enabled);
    // The list is disabled too, so no second run can be chosen while one is going.
    OperationsListBox->setEnabled(enabled);
    if (enabled && stepButtonHadFocus_ && NextButton->isVisible()) NextButton->setFocus(Qt::OtherFocusReason);
}

void TMainForm::ShowPicture(TWizardPicture picture) {
    static const char* const sources[] = {"EncryptBackImage", "DecryptBackImage", "ShredBackImage", "HideBackImage",
                                          "ShowBackImage"};
    // The array follows the order of TWizardPicture. A missing source label yields an empty
    // pixmap, which clears both targets.
    const auto* source = findChild<QLabel*>(QLatin1String(sources[int(picture)]));
    const QPixmap pixmap = source ? source->pixmap() : QPixmap();
    // The files page and the finish page show the same picture as the chosen operation's settings
    // page.
    for (const char* target : {"ChooseFileBackImage", "FinishBackImage"})
        if (auto* label = findChild<QLabel*>(QLatin1String(target))) label->setPixmap(pixmap);
}

// The finish page is filled: Finish takes Exit's place, and the window the keyboard.
void TMainForm::ShowResultPage() {
    // Hiding Exit makes the event filter show Finish.
    ExitButton->setVisible(false);
    activateWindow();
    setFocus();
}

void TMainForm::ChangeMainPassLabel1Click() { ChangeMainPassDialog().exec(); }

void TMainForm::OperationsListBoxClick(int position) {
    // Choices arriving within the 100 ms wait start one wizard only, with the first position; a
    // double click starts it once.
    if (startPending_) return;
    startPending_ = true;
    QTimer::singleShot(100, this, [this, position] {
        startPending_ = false;
        // A close begun during the wait cancels the start.
        if (driver_ && !closing_) driver_->StartWizard(position);
    });
}

void TMainForm::NextButtonClick() {
    if (driver_) driver_->Next();
}

void TMainForm::BackButtonClick() {
    if (driver_) driver_->Back();
}

void TMainForm::ExitButtonClick() {
    // Without a driver the window closes at once; with one, only when the driver's Exit agrees.
    if (!driver_ || driver_->Exit()) close();
}

void TMainForm::FinishButtonClick() {
    // Showing Exit again hides Finish through the event filter.
    ShowPage(PageMain);
    ExitButton->show();
}

void TMainForm::ShowHelpFile() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(GetProgramFolder()) + QStringLiteral("Help/Help.html")));
}

QString TMainForm::StatusText() const { return StatusBar->text(); }

// A control's status tip takes precedence over the step's hint; an empty tip brings the step's
// hint back.
void TMainForm::UpdateStatusText() { StatusBar->setText(LongHint(appHint_.isEmpty() ? windowHint_ : appHint_)); }

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        appHint_ = static_cast<QStatusTipEvent*>(event)->tip();
        UpdateStatusText();
        // The status tip is consumed here and not passed to the base class.
        return true;
    }
    const bool handled = QWidget::event(event);
    // A layout pass of the window follows every change of a control's size; the sizes are
    // fresh by then.
    if (event->type() == QEvent::LayoutRequest) FitWindowToContents();
    return handled;
}

void TMainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The load buttons of both password fields get their names anew in the new language.
        encryptPage_->Field().NameLoadButton();
        decryptPage_->Field().NameLoadButton();
    }
    // Translated captions and a new font change widths, so the window is fitted again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange) FitWindowToContents();
    // activatedOnce_ makes FormActivate run on the first activation only.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activatedOnce_) {
        activatedOnce_ = true;
        // After the activation has been delivered, so the dialogs open over a shown window.
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
    }
}

void TMainForm::FormActivate() {
    if (!pictureErrors_.isEmpty()) {
        // The window opens without the missing pictures; the box does not hold it up.
        auto* box = new QMessageBox(QMessageBox::Critical, QString(), pictureErrors_.join(QLatin1Char('\n')),
                                    QMessageBox::Ok, this);
        // open() shows the box without blocking, and WA_DeleteOnClose frees it once closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    // The driver is not asked to act once closing has begun.
    if (driver_ && !closing_) driver_->FirstActivation();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button of the step: Next in a wizard, Finish on the last page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Next is tried before Finish; a hidden or disabled button is skipped and the key goes to
        // the base class.
        for (QPushButton* button : {NextButton, FinishButton}) {
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // ShowToParent and HideToParent come from explicit show or hide of Exit, not from hiding the
    // whole window, so Finish follows only Exit's own state.
    if (watched == ExitButton && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        FinishButton->setVisible(event->type() == QEvent::HideToParent);
    return QWidget::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A second close request while the first is being handled is refused.
    if (closing_) {
        event->ignore();
        return;
    }
    closing_ = true;
    // A run still going is cancelled and waited for before the window goes.
    if (driver_) driver_->PrepareQuit();
    event->accept();
    // The dialogs created beside this window must not keep the program alive.
    QCoreApplication::quit();
}

}  // namespace vantrel
