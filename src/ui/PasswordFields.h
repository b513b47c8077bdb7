#pragma once

#include <QString>

#include "base/SecureMemory.h"

class QLineEdit;
class QObject;
class QWidget;

namespace vantrel {

// Masks the field with "*" when it shows its text, and shows the text when it is masked.
void TogglePasswordMask(QLineEdit* field);

// A typed password as the bytes a cipher is keyed with (the system's code page). The UTF-8
// copy made on the way is wiped before it is released.
ByteString PasswordBytes(const QString& typed);

// Overwrites the text's characters where they lie, then empties it: the copy is gone before
// its memory is handed back. A text sharing its characters with another (a field's text, for
// instance) wipes them for both.
void WipeText(QString& text);

// Empties a password field after overwriting what it held, and masks it again, so that
// nobody at the desk later can show what was typed.
void ClearPasswordField(QLineEdit* field);

// Asks for a file through the open-file dialog described by `dialog` (its "title" and
// "filter" properties, the filter as "label|patterns|label|patterns"), and fills the field
// with the file's lines, each followed by CR LF. A cancelled choice leaves the field as it
// was; so does a file that cannot be read, after an error box naming it.
void LoadPasswordFromFile(QLineEdit* field, const QObject* dialog, QWidget* parent);

// "Text files (*.TXT)|*.txt| All files|*.*" as a Qt name filter; patterns with letters match
// either case, as they do on Windows.
QString QtNameFilter(const QString& filter);

}  // namespace vantrel
