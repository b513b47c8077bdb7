#pragma once

// The wizards see the main window through the interfaces its pages offer; the window
// implements them on its side, so that the window needs nothing of the wizard layer.
#include "ui/WizardPages.h"
