#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

// A settings page's password: its bold caption, the masked field, the "..." button that fills
// it from a file, and the "Mask password" box. The names are the page's own, as the language
// files and the tests know them.
class TPasswordField : public QWidget {
    Q_OBJECT

public:
    struct TNames {
        const char* caption;  // the label naming the field
        const char* edit;
        const char* load;
        const char* mask;
    };
    // `dialog` describes the open-file dialog of the "..." button (see LoadPasswordFromFile).
    TPasswordField(const TNames& names, const QObject* dialog, QWidget* parent);

    QString Text() const;
    QLineEdit* Edit() const { return edit_; }
    void Focus();
    // The typed text wiped and gone, the field masked again.
    void Clear();
    // The "..." button is named, and explained, by the title of the dialog it opens; again
    // after a change of language.
    void NameLoadButton();

private:
    const QObject* dialog_;
    QLineEdit* edit_ = nullptr;
    QPushButton* load_ = nullptr;
    QCheckBox* mask_ = nullptr;
};

}  // namespace vantrel
