#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

// The main window's default client width, which its pages are drawn for.
inline constexpr int kMainClientWidth = 698;
// The room between the controls of a page's column.
inline constexpr int kPageSpacing = 6;

// A page of the main window's notebook: the wizard's picture on the left, in a label of the
// given name, and a column of controls beside it, filled by the page.
class TPageFrame : public QWidget {
public:
    TPageFrame(const QString& pictureName, QWidget* parent);

protected:
    // The column's layout; its widget is the parent for the page's controls.
    QVBoxLayout* Content() const { return content_; }
    QWidget* Column() const;
    // Adds a list to choose from below its bold caption, and below it a label that shows the
    // description of the chosen entry. The names are the controls' own: caption, list, label.
    QComboBox* AddDescribedChoice(const char* const (&names)[3], const QString& caption,
                                  std::function<QString(int position)> describe);

private:
    QVBoxLayout* content_ = nullptr;
};

QCheckBox* NewCheckBox(const QString& name, const QString& text, bool checked, QWidget* parent);

// A "..." button as narrow as its caption allows, not as wide as a command button.
void FitSmallButton(QPushButton* button);

// The "Change main password..." link of a page; Tab goes straight to its link.
QLabel* NewChangePassLink(const QString& name, const QString& text, QWidget* parent);

}  // namespace vantrel
