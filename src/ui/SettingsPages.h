#pragma once

#include <QString>

#include "ui/PageFrame.h"
#include "ui/WizardPages.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace vantrel {

class TPasswordField;

// The encryption settings: the algorithm with its description, the password, and whether the
// sources go afterwards.
class TEncryptionSettingsPage : public TPageFrame, public IEncryptionSettingsPage {
public:
    // `passwordDialog` describes the open-file dialog of the password's "..." button.
    TEncryptionSettingsPage(const QObject* passwordDialog, QWidget* parent);

    QString Password() const override;
    void FocusPassword() override;
    int AlgorithmPosition() const override;
    bool DeleteAfter() const override;
    void SetDeleteAfter(bool on) override;

    TPasswordField& Field() const { return *field_; }
    // The algorithm list's entries, the first one chosen.
    void FillAlgorithms();

private:
    QComboBox* algorithms_ = nullptr;
    TPasswordField* field_ = nullptr;
    QCheckBox* deleteAfter_ = nullptr;
};

// The decryption settings: the password, and whether the encrypted files go afterwards.
class TDecryptionSettingsPage : public TPageFrame, public IDecryptionSettingsPage {
public:
    TDecryptionSettingsPage(const QObject* passwordDialog, QWidget* parent);

    QString Password() const override;
    bool DeleteAfter() const override;

    TPasswordField& Field() const { return *field_; }

private:
    TPasswordField* field_ = nullptr;
    QCheckBox* deleteAfter_ = nullptr;
};

// The shredding settings: the scheme with its description, and what overwriting may not reach
// on the storage of the selection.
class TShreddingSettingsPage : public TPageFrame, public IShreddingSettingsPage {
public:
    explicit TShreddingSettingsPage(QWidget* parent);

    int SchemePosition() const override;
    void SetStorageWarning(const QString& text) override;
    // The scheme list's entries, the first one chosen.
    void FillSchemes();

private:
    QComboBox* schemes_ = nullptr;
    QLabel* warning_ = nullptr;
};

}  // namespace vantrel
