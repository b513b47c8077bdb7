/*
 * Declares the shred wizard: the base constructor shows the choose-files page, the first step's
 * Next moves to the scheme page, and that page's Next starts the run.
 */
#pragma once

#include "wizard/OperationPathes.h"

namespace vantrel {

// Shred: choose files, then the wiping scheme.
class TShredPath : public TOperationPath {
    Q_OBJECT

public:
    explicit TShredPath(IWizardOwner& owner);

    // Nothing is asked first, so StartPath always proceeds.
    static bool Admit(IWizardOwner&) { return true; }
    static std::string GetCmdLineParameter() { return "/shred"; }
    static void ActivateOnCmdLine(IWizardOwner& owner);
    static const TOperationPathClass Class;
};

class TShredChooseFiles : public TOperationStep {
public:
    using TOperationStep::TOperationStep;
    void Next() override;
    // Left empty: on the first step TOperationPath::Back ends the wizard by itself.
    void Back() override {}
};

class TShredSettings : public TOperationStep {
public:
    using TOperationStep::TOperationStep;
    void Next() override;
    void Back() override;
};

}  // namespace vantrel
