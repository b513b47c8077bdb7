/*
 * Builds the non-modal options dialog, with a General page for shell, main-password and language
 * settings and an About page for program details and links. Showing the dialog loads the stored
 * options into the controls. OK writes them back, starts the program's own executable with
 * /activate or /deactivate to match the stored integration setting, and hides the dialog. Starting
 * programs, opening links and checking for context-menu entries go through function members set in
 * the constructor. Help and password changes go through callbacks that stay unset unless the owner
 * provides them.
 */
#include "ui/OptionsFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/AppFolders.h"
#include "app/OptionsUnit.h"
#include "i18n/LangData.h"
#include "i18n/LanguageManager.h"
#include "platform/Folders.h"
#include "platform/JpegFile.h"
#include "platform/Process.h"
#include "platform/ProfileFile.h"
#include "shell/ContextMenuExtActivator.h"
#include "ui/AccessibleNames.h"
#include "ui/LanguageController.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/WindowLayout.h"

using namespace Qt::StringLiterals;

namespace vantrel {

namespace {

// Buttons and check boxes are named by their captions, labels by their texts, the controls
// beside labels by those labels (FollowCaption), so the names follow every translation.
template <typename T>
T* Named(T* widget, const char* name) {
    // The object name is set first, and FollowCaption then ties the accessible name to the visible
    // caption.
    widget->setObjectName(QString::fromLatin1(name));
    FollowCaption(widget);
    return widget;
}

// Shows the text as a single bold blue link, escaped so that markup in a translation shows
// literally. The href is only "#", so callers act through linkActivated rather than by following
// it. Strong focus lets Tab reach the label and the keyboard activate the link.
QLabel* LinkLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = Named(new QLabel(parent), name);
    label->setText(u"<a href=\"#\" style=\"color:#0000ff; font-weight:bold;\">"_s + text.toHtmlEscaped() + u"</a>"_s);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The product picture (the main page's drawing), fitted into the box; none when it cannot be read,
// since the about page stands without it.
QPixmap ProductPicture(QSize box, qreal ratio) {
    TRgbImage rgb;
    try {
        // Any std::exception from reading the file gives an empty pixmap, which leaves the picture
        // label blank.
        rgb = LoadJpegFile(GetProgramFolder() + "res/MainForm.jpg");
    } catch (const std::exception&) {
        return {};
    }
    // The image reads rgb's pixel buffer as packed RGB rows of Width × 3 bytes, with no padding.
    const QImage image(rgb.Pixels.data(), rgb.Width, rgb.Height, qsizetype(rgb.Width) * 3, QImage::Format_RGB888);
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));  // copies the pixels
    // The image is scaled within the box times the ratio in device pixels, and then marked with
    // the ratio so it draws at the box's logical size. Example: a 166×200 box at ratio 2 fits
    // within 332×400.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(u"OptionsForm"_s);
    setWindowTitle(u"Options"_s);
    // The dialog is non-modal, so ShowGeneralPage and ShowAboutPage return at once and the main
    // window stays usable.
    setModal(false);

    StartProgram = [](const std::string& program, const std::vector<std::string>& arguments) {
        StartProcessDetached(program, arguments);  // not checked: a failure leaves the entries as they were
    };
    // These members can be replaced after construction, because SetOptionsToGUI,
    // ApplyShellIntegration and the link handlers call only through them.
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    ShellEntriesPresent = [] { return ContextMenuEntriesPresent(); };

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    PageControl->setAccessibleName(u"Options pages"_s);
    BuildGeneralPage();
    BuildAboutPage();

    ok2 = Named(new QPushButton(u"&OK"_s, this), "ok2");
    SetHint(ok2, u"Apply changes and close this window"_s);
    // Being the default button, OK is pressed by Enter anywhere in the dialog.
    ok2->setDefault(true);
    CancelButton = Named(new QPushButton(u"&Cancel"_s, this), "CancelButton");
    SetHint(CancelButton, u"Exit this window without saving options"_s);
    HelpButton = Named(new QPushButton(u"&Help"_s, this), "HelpButton");
    SetHint(HelpButton, u"View help for the current page of Options dialog"_s);
    connect(ok2, &QPushButton::clicked, this, &TOptionsForm::ok2Click);
    connect(CancelButton, &QPushButton::clicked, this, &TOptionsForm::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TOptionsForm::HelpButtonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok2);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // Its texts follow the language of the program, as the main window's do.
    new TLanguageController(this, OptionsFormLangData());
    // Tall enough for its wrapped texts at the width it takes: a longer translation wraps to
    // more lines, which the plain size hint does not count.
    layout->activate();
    // The width is at least 447. The height is the largest of 282, the layout's height at that
    // width and the plain hint. Example: a 400×250 hint whose labels need 310 at width 447 gives a
    // dialog of 447×310.
    const int width = std::max(447, sizeHint().width());
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : sizeHint().height();
    resize(width, std::max({282, height, sizeHint().height()}));
}

void TOptionsForm::BuildGeneralPage() {
    general = new QWidget;
    general->setObjectName(u"general"_s);

    GroupBox2 = Named(new QGroupBox(u"Shell extension options"_s, general), "GroupBox2");
    IntegrateCheckBox = Named(new QCheckBox(u"&Integrate Vantrel into shell"_s, GroupBox2), "IntegrateCheckBox");
    SetHint(IntegrateCheckBox, u"Program's items will appear in Explorer context menu for files and folders"_s);
    CascadedCheckBox = Named(new QCheckBox(u"Use cascaded context menus"_s, GroupBox2), "CascadedCheckBox");
    SetHint(CascadedCheckBox, u"Shell context menu items will hide inside submenu"_s);
    auto* shell = new QVBoxLayout(GroupBox2);
    shell->addWidget(IntegrateCheckBox);
    shell->addWidget(CascadedCheckBox);

    // The group holds the main-password controls and is captioned for them.
    GroupBox1 = Named(new QGroupBox(u"Main password"_s, general), "GroupBox1");
    ChooseMainPassButton = Named(new QPushButton(u"Change Main Password..."_s, GroupBox1), "ChooseMainPassButton");
    SetHint(ChooseMainPassButton, u"Change Main Password..."_s);
    connect(ChooseMainPassButton, &QPushButton::clicked, this, &TOptionsForm::ChooseMainPassButtonClick);
    // The explanation wraps and takes the row's spare width, while the button stays at the top
    // beside it.
    Label2 = Named(new QLabel(u"Main Password is used to control access to Hide files and Show files features. Only "
                              u"person who knows Main Password can hide files form Explorer and show previously "
                              u"hidden files."_s,
                              GroupBox1),
                   "Label2");
    Label2->setWordWrap(true);
    auto* password = new QHBoxLayout(GroupBox1);
    password->addWidget(ChooseMainPassButton, 0, Qt::AlignTop);
    password->addWidget(Label2, 1);

    LanguageGroupBox = Named(new QGroupBox(u"Language"_s, general), "LanguageGroupBox");
    auto* languageLabel = Named(new QLabel(u"&Language of the program:"_s, LanguageGroupBox), "LanguageLabel");
    LanguageComboBox = Named(new QComboBox(LanguageGroupBox), "LanguageComboBox");
    SetHint(LanguageComboBox, u"The language takes effect at the next start of the program"_s);
    languageLabel->setBuddy(LanguageComboBox);
    // This call repeats the one in Named, now that the label's buddy exists.
    FollowCaption(languageLabel);
    auto* language = new QHBoxLayout(LanguageGroupBox);
    language->addWidget(languageLabel);
    language->addWidget(LanguageComboBox, 1);
    // Until the owner supplies the installed languages, English with the default id is the only
    // choice.
    SetLanguageChoices({{TLanguageManager::DefaultLanguageID, u"English"_s}}, TLanguageManager::DefaultLanguageID);

    auto* layout = new QVBoxLayout(general);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox1);
    layout->addWidget(LanguageGroupBox);
    layout->addStretch();
    PageControl->addTab(general, u"General"_s);
}

void TOptionsForm::BuildAboutPage() {
    about = new QWidget;
    about->setObjectName(u"about"_s);

    about_img = Named(new QLabel(about), "about_img");
    about_img->setAccessibleName(u"Vantrel"_s);
    // The label is fixed at 166×200, and the picture is fitted to that size at the window's device
    // pixel ratio.
    about_img->setFixedSize(166, 200);
    about_img->setAlignment(Qt::AlignCenter);
    about_img->setPixmap(ProductPicture(about_img->size(), devicePixelRatioF()));

    ProgramLabel = Named(new QLabel(u"Vantrel"_s, about), "ProgramLabel");
    QFont bold = ProgramLabel->font();
    bold.setBold(true);
    bold.setPointSize(10);
    ProgramLabel->setFont(bold);
    auto* label4 = Named(new QLabel(u"Version 1.2"_s, about), "Label4");
    auto* label5 = Named(new QLabel(u"Protects your secret files from exposure"_s, about), "Label5");
    auto* label7 = Named(new QLabel(u"Encryption, shredding and hiding for your desktop"_s, about), "Label7");
    for (QLabel* label : {ProgramLabel, label4, label5, label7}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
    }
    // The link shows only the host part of WebAddress, and Label1Click opens the full address.
    Label1 = LinkLabel("Label1", QUrl(QString::fromLatin1(WebAddress)).host(), about);
    Label6 = LinkLabel("Label6", u"Product information"_s, about);
    Label8 = LinkLabel("Label8", u"Support"_s, about);
    connect(Label1, &QLabel::linkActivated, this, &TOptionsForm::Label1Click);
    connect(Label6, &QLabel::linkActivated, this, &TOptionsForm::Label6Click);
    connect(Label8, &QLabel::linkActivated, this, &TOptionsForm::Label8Click);

    auto* column = new QVBoxLayout;
    // Stretches above and below centre the text column vertically beside the picture.
    column->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{ProgramLabel, label4, label5, label7, Label1, Label6, Label8})
        column->addWidget(w);
    column->addStretch();
    auto* layout = new QHBoxLayout(about);
    layout->addWidget(about_img, 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    PageControl->addTab(about, u"About"_s);
}

// Each name stores its id as item data. An id that is not found selects the first item, and an
// empty list leaves the box empty.
void TOptionsForm::SetLanguageChoices(std::vector<std::pair<int, QString>> idAndName, int currentId) {
    LanguageComboBox->clear();
    for (const auto& [id, name] : idAndName) LanguageComboBox->addItem(name, id);
    LanguageComboBox->setCurrentIndex(std::max(0, LanguageComboBox->findData(currentId)));
}

void TOptionsForm::ShowGeneralPage() {
    // Show, raise and activate also bring forward a dialog that is already open, on the wanted
    // page.
    PageControl->setCurrentWidget(general);
    show();
    raise();
    activateWindow();
}

void TOptionsForm::ShowAboutPage() {
    PageControl->setCurrentWidget(about);
    show();
    raise();
    activateWindow();
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // The controls are reloaded each time the dialog is shown, so edits left by Cancel are gone at
    // the next showing.
    SetOptionsToGUI();
    QDialog::showEvent(event);
}

void TOptionsForm::keyPressEvent(QKeyEvent* event) {
    // F1 opens help the same way the Help button does.
    if (event->key() == Qt::Key_F1) {
        HelpButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects, which is Cancel
}

void TOptionsForm::SetOptionsToGUI() {
    const TOptions options("");
    // Entries are written only when the user presses OK, so a stored or default "on" may have no
    // entries behind it; the box tells what the menus hold.
    IntegrateCheckBox->setChecked(ShellEntriesPresent ? ShellEntriesPresent()
                                                      : options.ReadBool("IntegrateContextMenu", true));
    // Cascaded menus default to off when nothing is stored.
    CascadedCheckBox->setChecked(options.ReadBool("CascadeContextMenu", false));
    // A stored language that is not among the choices leaves the current selection unchanged.
    const int index = LanguageComboBox->findData(LanguageSetting());
    if (index >= 0) LanguageComboBox->setCurrentIndex(index);
}

void TOptionsForm::GetOptionsFromGUI() {
    TOptions options("");
    // Both shell settings are written unconditionally, whether or not they changed.
    options.WriteBool("IntegrateContextMenu", IntegrateCheckBox->isChecked());
    options.WriteBool("CascadeContextMenu", CascadedCheckBox->isChecked());
    // Only a changed choice is written: "0x407" stays as it is when German stays chosen.
    const QVariant chosen = LanguageComboBox->currentData();
    // An invalid currentData means the box is empty, and then no language is written.
    if (chosen.isValid() && chosen.toInt() != LanguageSetting())
        WritePrivateProfileString(options.FileName(), "Options", "LanguageID", std::to_string(chosen.toInt()));
}

void TOptionsForm::ApplyShellIntegration() {
    // The stored value is read rather than the check box, so the executable acts on what
    // GetOptionsFromGUI has just written, and defaults to activation.
    const bool integrate = TOptions("").ReadBool("IntegrateContextMenu", true);
    if (StartProgram) StartProgram(ExecutablePath(), {integrate ? "/activate" : "/deactivate"});
}

void TOptionsForm::ok2Click() {
    try {
        // A failed write shows the error and keeps the dialog open, without starting the
        // integration step or hiding.
        GetOptionsFromGUI();
    } catch (const std::exception& e) {
        TMessageBox::Error(this, QString::fromUtf8(e.what()));
        return;
    }
    ApplyShellIntegration();
    hide();
}

// reject hides the dialog without writing any option.
void TOptionsForm::CancelButtonClick() { reject(); }

void TOptionsForm::HelpButtonClick() {
    // Without OnShowHelp, Help/Help.html in the program folder is opened as a local file through
    // OpenUrl.
    if (OnShowHelp)
        OnShowHelp();
    else
        OpenUrl(QUrl::fromLocalFile(ToQString(GetProgramFolder() + "Help/Help.html")));
}

void TOptionsForm::ChooseMainPassButtonClick() {
    // With no callback set, the button does nothing.
    if (OnChangeMainPassword) OnChangeMainPassword();
}

void TOptionsForm::Label1Click() { OpenUrl(QUrl(QString::fromLatin1(WebAddress))); }

// The product-information link opens the same help as the Help button and F1.
void TOptionsForm::Label6Click() { HelpButtonClick(); }

void TOptionsForm::Label8Click() { OpenUrl(QUrl(QString::fromLatin1(SupportAddress))); }

}  // namespace vantrel
