/*
 * Builds the encryption, decryption and shredding settings pages on the page frame's
 * picture-and-column layout. The encryption and shredding pages each get a described choice list
 * whose description follows the selection. The encryption and decryption pages add a password
 * field and a delete-after box. The lists are empty after construction and are filled by
 * FillAlgorithms and FillSchemes; the getters return list positions, and the describe callbacks
 * look those same positions up.
 */
#include "ui/SettingsPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "encryption/CryptoAlgorithms.h"
#include "shred/ShredAlgorithms.h"
#include "ui/AccessibleNames.h"
#include "ui/PasswordField.h"
#include "ui/QtText.h"
#include "ui/WindowLayout.h"

namespace vantrel {

TEncryptionSettingsPage::TEncryptionSettingsPage(const QObject* passwordDialog, QWidget* parent)
    : TPageFrame(QStringLiteral("EncryptBackImage"), parent) {
    QWidget* column = Column();
    algorithms_ = AddDescribedChoice({"Label5", "EncryptAlgorithmComboBox", "AlgorithmChooseLabel"},
                                     QStringLiteral("Choose algorithm you want to crypt with:"), [](int position) {
                                         // The list position goes through AlgorithmAt before the
                                         // description is looked up.
                                         return ToQString(GetAlgorithmDescription(AlgorithmAt(position)));
                                     });
    SetHint(algorithms_, QStringLiteral("Select algorithm"));
    Content()->addSpacing(12);

    field_ =
        new TPasswordField({"Label9", "EncryptPasswordEdit", "EncryptLoadPassdButton", "EncryptMaskPasswordCheckBox"},
                           passwordDialog, column);
    deleteAfter_ = NewCheckBox(QStringLiteral("EncryptDeleteAfterCheckBox"),
                               QStringLiteral("Delete source files after encryption"), false, column);
    Content()->addWidget(field_);
    Content()->addWidget(deleteAfter_);
    // The stretch keeps the controls at the top of the column.
    Content()->addStretch(1);
}

void TEncryptionSettingsPage::FillAlgorithms() {
    for (int i = 0; i < AlgorithmCount(); ++i) algorithms_->addItem(ToQString(AlgorithmBoxText(i)));
    // Adding the first item already selects it and fills the description; with no algorithms, this
    // sets -1 instead.
    algorithms_->setCurrentIndex(algorithms_->count() > 0 ? 0 : -1);
}

QString TEncryptionSettingsPage::Password() const { return field_->Text(); }
void TEncryptionSettingsPage::FocusPassword() { field_->Focus(); }
// -1 while the list is empty.
int TEncryptionSettingsPage::AlgorithmPosition() const { return algorithms_->currentIndex(); }
bool TEncryptionSettingsPage::DeleteAfter() const { return deleteAfter_->isChecked(); }
void TEncryptionSettingsPage::SetDeleteAfter(bool on) { deleteAfter_->setChecked(on); }

TDecryptionSettingsPage::TDecryptionSettingsPage(const QObject* passwordDialog, QWidget* parent)
    : TPageFrame(QStringLiteral("DecryptBackImage"), parent) {
    QWidget* column = Column();
    field_ =
        new TPasswordField({"Label4", "DecryptPasswordEdit", "DecryptLoadPassButton", "DecryptMaskPasswordCheckBox"},
                           passwordDialog, column);
    QFont larger = field_->Edit()->font();
    // At least 10 points: a 9-point font becomes 10, and a 12-point one stays 12.
    larger.setPointSizeF(std::max(10.0, larger.pointSizeF()));
    field_->Edit()->setFont(larger);
    deleteAfter_ = NewCheckBox(QStringLiteral("DecryptDeleteAfterCryptCheckBox"),
                               QStringLiteral("Delete source files after decryption"), false, column);
    Content()->addWidget(field_);
    Content()->addWidget(deleteAfter_);
    Content()->addStretch(1);
}

QString TDecryptionSettingsPage::Password() const { return field_->Text(); }
bool TDecryptionSettingsPage::DeleteAfter() const { return deleteAfter_->isChecked(); }

TShreddingSettingsPage::TShreddingSettingsPage(QWidget* parent) : TPageFrame(QStringLiteral("ShredBackImage"), parent) {
    QWidget* column = Column();
    schemes_ = AddDescribedChoice({"Label6", "ShredAlgorithmComboBox", "ShredAlgorithmDecsLabel"},
                                  QStringLiteral("Choose your shredding algorithm:"), [](int position) {
                                      // Positions index ShredAlgorithmList directly, so they must
                                      // follow the order in which FillSchemes adds the entries.
                                      return ToQString(GetShredDescription(*ShredAlgorithmList[std::size_t(position)]));
                                  });
    // Where overwriting may not reach earlier copies of the data; shown only then.
    warning_ = NewWrappedLabel(QStringLiteral("ShredStorageWarningLabel"), QString(), column);
    // Plain text, so the warning is shown as written and not read as markup.
    warning_->setTextFormat(Qt::PlainText);
    warning_->setFrameShape(QFrame::StyledPanel);
    warning_->setMargin(6);
    warning_->hide();
    Content()->addSpacing(8);
    Content()->addWidget(warning_);
    Content()->addStretch(1);
}

void TShreddingSettingsPage::FillSchemes() {
    // Entry i is the box text of ShredAlgorithmList's entry i, which keeps list positions and
    // algorithm entries aligned.
    for (int i = 0; i < int(ShredAlgorithmList.size()); ++i) schemes_->addItem(ToQString(ShredAlgorithmBoxText(i)));
    schemes_->setCurrentIndex(schemes_->count() > 0 ? 0 : -1);
}

int TShreddingSettingsPage::SchemePosition() const { return schemes_->currentIndex(); }

void TShreddingSettingsPage::SetStorageWarning(const QString& text) {
    warning_->setText(text);
    warning_->setAccessibleName(text);
    // An empty text hides the panel; any other text shows it and also names it for screen readers.
    warning_->setVisible(!text.isEmpty());
}

}  // namespace vantrel
