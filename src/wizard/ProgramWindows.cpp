/*
 * Wires the windows together: the main form's options request opens the options dialog on its
 * about or general page, the dialog's callbacks reach the main form, and the main form drives the
 * wizards.
 */
#include "wizard/ProgramWindows.h"

#include "hide/HiddenConfig.h"
#include "i18n/LanguageManager.h"

namespace vantrel {

TProgramWindows::TProgramWindows() {
    QObject::connect(&mainForm, &TMainForm::OptionsRequested, &optionsForm, [this](bool aboutPage) {
        if (aboutPage)
            optionsForm.ShowAboutPage();
        else
            optionsForm.ShowGeneralPage();
    });
    // The current main password is asked for first, unless none is set.
    optionsForm.OnChangeMainPassword = [this] {
        if (!HiddenItemsStore->HasPassword() || mainForm.CheckMainPassword()) changeMainPassForm.exec();
    };
    optionsForm.OnShowHelp = [this] { mainForm.ShowHelpFile(); };
    // The choices and the current setting are read once, here at construction.
    optionsForm.SetLanguageChoices(LanguageChoices(), LanguageSetting());
    mainForm.SetWizardDriver(&wizards);
}

}  // namespace vantrel
