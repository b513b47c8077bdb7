/*
 * Declares the encrypt wizard, which any owner admits without a check and which the /encrypt
 * parameter starts, together with its two steps. The first step's Back does nothing; the settings
 * step's Back returns to the choose-files page.
 */
#pragma once

#include "wizard/OperationPathes.h"

namespace vantrel {

// Encrypt: choose files, then the algorithm, the password and the delete-after box.
class TEncryptPath : public TOperationPath {
    Q_OBJECT

public:
    explicit TEncryptPath(IWizardOwner& owner);

    static bool Admit(IWizardOwner&) { return true; }
    static std::string GetCmdLineParameter() { return "/encrypt"; }
    static void ActivateOnCmdLine(IWizardOwner& owner);
    static const TOperationPathClass Class;
};

class TEncryptChooseFiles : public TOperationStep {
public:
    using TOperationStep::TOperationStep;
    void Next() override;
    void Back() override {}
};

class TEncryptSettings : public TOperationStep {
public:
    using TOperationStep::TOperationStep;
    void Next() override;
    void Back() override;
};

}  // namespace vantrel
