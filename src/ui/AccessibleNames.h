#pragma once

#include <QString>

class QWidget;

namespace vantrel {

// What a screen reader says for a caption: without mnemonic marks ("&&" is a literal "&"),
// without link marks or markup.
QString SpokenText(const QString& caption);

// Sets what a control shows (a button's or check box's caption, a label's text, a group box's
// title) together with everything a reader hears from it; see FollowCaption.
void SetCaption(QWidget* control, const QString& caption);

// After a control's caption changed: a button or check box is named by its caption; a label
// keeps an accessible name it was given in step with its text, and names the control it is
// the buddy of (an edit, a list, a tree or a combo box, not a label showing a value) by that
// text. Controls take their
// names only from here, so no name stays behind when a wizard step or a language changes the
// caption.
void FollowCaption(QWidget* control);

}  // namespace vantrel
